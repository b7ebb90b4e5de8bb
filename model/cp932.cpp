#include "cp932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace hibinote {

namespace {

// One descriptor per direction and thread, opened on first use.
class CIconv {
 public:
  CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~CIconv() { iconv_close(m_cd); }
  CIconv(const CIconv&) = delete;
  CIconv& operator=(const CIconv&) = delete;

  // Appends the conversion of input to out; false with the offset of the
  // first byte that could not be converted.
  bool ConvertAppend(std::string_view input, std::string& out, size_t& errorOffset) {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char chunk[4096];
    bool ok = true;
    while (inLeft > 0) {
      char* outPtr = chunk;
      size_t outLeft = sizeof chunk;
      const size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
      const int err = errno;
      out.append(chunk, sizeof chunk - outLeft);
      if (rc != static_cast<size_t>(-1)) break;
      if (err == E2BIG) continue;
      // EILSEQ: not valid or not representable; EINVAL: cut short at the end.
      ok = false;
      errorOffset = input.size() - inLeft;
      break;
    }
    if (ok) {
      char* outPtr = chunk;
      size_t outLeft = sizeof chunk;
      iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
      out.append(chunk, sizeof chunk - outLeft);
    }
    return ok;
  }

  CCodecResult Convert(std::string_view input) {
    CCodecResult result;
    result.m_strText.reserve(input.size() + input.size() / 2);
    result.m_bOk = ConvertAppend(input, result.m_strText, result.m_nErrorOffset);
    return result;
  }

 private:
  iconv_t m_cd;
};

CIconv& ToCp932() {
  thread_local CIconv cd("CP932", "UTF-8");
  return cd;
}

// CP932 to UTF-8 one character at a time, each character asked of iconv
// once and remembered: a schedule's texts use a few hundred characters
// many times over, and iconv's own per-call cost dominated. The answers
// are iconv's, so both ways give the same text and the same errors.
class CDecoder {
 public:
  // The result of converting input from start; false at the first byte
  // that does not begin a character (offset in errorAt).
  bool DecodeAppend(std::string_view input, size_t start, std::string& out, size_t& errorAt) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
    const size_t n = input.size();
    // A byte or a pair of CP932 becomes at most three bytes of UTF-8; each
    // character is stored as four bytes (the fourth overwritten by the
    // next), so one more byte of room is taken.
    const size_t base = out.size();
    out.resize(base + 3 * (n - std::min(start, n)) + 1);
    char* write = out.data() + base;
    size_t i = start;
    bool ok = true;
    while (i < n) {
      const unsigned char b = bytes[i];
      // The remembered answer first; iconv only for a character not met yet.
      uint32_t code = m_single[b];
      if (code == kUnknown) code = Single(b);
      size_t width = 1;
      if (code == kLead) {
        width = 2;
        if (i + 1 < n) {
          const std::array<uint32_t, 256>* row = m_pair[b].get();
          code = row != nullptr ? (*row)[bytes[i + 1]] : kUnknown;
          if (code == kUnknown) code = Pair(b, bytes[i + 1]);
        } else {
          code = kInvalid;
        }
      }
      if (code == kInvalid || code == kLead) {
        errorAt = i;
        ok = false;
        break;
      }
      static_assert(std::endian::native == std::endian::little, "the UTF-8 bytes must come first");
      std::memcpy(write, &code, 4);
      write += code >> 24;
      i += width;
    }
    out.resize(static_cast<size_t>(write - out.data()));
    return ok;
  }

  // A remembered character: its UTF-8 bytes, the count in the top byte.
  static constexpr uint32_t kUnknown = 0;
  static constexpr uint32_t kLead = 0xFF000001u;     // needs a second byte
  static constexpr uint32_t kInvalid = 0xFF000002u;  // begins no character

  // Asks iconv for the character that bytes make up, whole.
  static uint32_t Ask(std::string_view bytes, bool allowLead) {
    iconv_t cd = ToUtf8Descriptor();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[8];
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    const int err = errno;
    const size_t length = sizeof buffer - outLeft;
    if (rc == static_cast<size_t>(-1)) return allowLead && err == EINVAL ? kLead : kInvalid;
    // One character of at most three bytes; anything else is not remembered.
    if (inLeft != 0 || length == 0 || length > 3) return kInvalid;
    uint32_t code = static_cast<uint32_t>(length) << 24;
    for (size_t k = 0; k < length; ++k) code |= static_cast<uint32_t>(static_cast<unsigned char>(buffer[k])) << (8 * k);
    return code;
  }

  static iconv_t ToUtf8Descriptor() {
    thread_local CIconvHandle handle;
    return handle.m_cd;
  }

  struct CIconvHandle {
    CIconvHandle() : m_cd(iconv_open("UTF-8", "CP932")) {
      if (m_cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    }
    ~CIconvHandle() { iconv_close(m_cd); }
    CIconvHandle(const CIconvHandle&) = delete;
    CIconvHandle& operator=(const CIconvHandle&) = delete;
    iconv_t m_cd;
  };

  [[gnu::noinline]] uint32_t Single(unsigned char b) {
    uint32_t& code = m_single[b];
    if (code == kUnknown) code = Ask(std::string_view(reinterpret_cast<const char*>(&b), 1), true);
    return code;
  }

  [[gnu::noinline]] uint32_t Pair(unsigned char lead, unsigned char trail) {
    std::unique_ptr<std::array<uint32_t, 256>>& row = m_pair[lead];
    if (!row) row = std::make_unique<std::array<uint32_t, 256>>();
    uint32_t& code = (*row)[trail];
    if (code == kUnknown) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      code = Ask(std::string_view(bytes, 2), false);
    }
    return code;
  }

  std::array<uint32_t, 256> m_single{};
  // By lead byte, then trail byte; a lead's row is made when first met:
  // a text uses few of them.
  std::array<std::unique_ptr<std::array<uint32_t, 256>>, 256> m_pair;
};

CDecoder& Decoder() {
  thread_local CDecoder decoder;
  return decoder;
}

}  // namespace

CCodecResult Cp932ToUtf8(std::string_view cp932) {
  CCodecResult result;
  result.m_strText.reserve(cp932.size() + cp932.size() / 2);
  result.m_bOk = Decoder().DecodeAppend(cp932, 0, result.m_strText, result.m_nErrorOffset);
  return result;
}

CCodecResult Utf8ToCp932(std::string_view utf8) { return ToCp932().Convert(utf8); }

std::string Cp932FromLiteral(std::string_view utf8) {
  CCodecResult result = Utf8ToCp932(utf8);
  if (!result.m_bOk) throw std::logic_error("text not representable in CP932");
  return std::move(result.m_strText);
}

bool AppendCp932AsUtf8Lossy(std::string_view cp932, std::string& out) {
  CDecoder& decoder = Decoder();
  bool bad = false;
  size_t at = 0;
  size_t errorAt = 0;
  while (!decoder.DecodeAppend(cp932, at, out, errorAt)) {
    bad = true;
    out += "\xEF\xBF\xBD";
    at = errorAt + 1;
  }
  return bad;
}

std::string Cp932ToUtf8Lossy(std::string_view cp932, bool* damaged) {
  std::string text;
  text.reserve(cp932.size() + cp932.size() / 2);
  const bool bad = AppendCp932AsUtf8Lossy(cp932, text);
  if (damaged != nullptr) *damaged = bad;
  return text;
}

}  // namespace hibinote
