#include "cp932.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace hibinote {

namespace {

#include "cp932_table.inc"

// UTF-8 to CP932 through the table of iconv's codes for every character
// of the plane, made with the decoding table: the same bytes and the same
// first failure as iconv. A byte sequence that is not UTF-8 (cut short,
// overlong, a surrogate, past U+10FFFF) fails where it starts, as a
// character CP932 cannot hold does.
CCodecResult Encode(std::string_view utf8) {
  constexpr uint16_t kNoCode = 0xFFFF;
  CCodecResult result;
  std::string& out = result.m_strText;
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  const auto trail = [&](size_t at) { return at < n && (bytes[at] & 0xC0) == 0x80; };
  size_t i = 0;
  while (i < n) {
    const unsigned char b = bytes[i];
    uint32_t c = 0xFFFFFFFFu;  // not a character of the plane
    size_t width = 1;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xC2 && b < 0xE0 && trail(i + 1)) {
      c = (b & 0x1Fu) << 6 | (bytes[i + 1] & 0x3Fu);
      width = 2;
    } else if (b >= 0xE0 && b < 0xF0 && trail(i + 1) && trail(i + 2)) {
      c = (b & 0x0Fu) << 12 | (bytes[i + 1] & 0x3Fu) << 6 | (bytes[i + 2] & 0x3Fu);
      width = 3;
      if (c < 0x800) c = 0xFFFFFFFFu;  // overlong
    }
    // Surrogates and the characters past the plane have no code either.
    const uint16_t code = c < 0x10000 ? kCp932Codes[c] : kNoCode;
    if (code == kNoCode) {
      result.m_bOk = false;
      result.m_nErrorOffset = i;
      break;
    }
    if (code >= 0x100) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
    i += width;
  }
  return result;
}

// CP932 to UTF-8 through a table of iconv's answers for every byte and
// every pair, made when the program was built (tools/make_cp932_table.cpp):
// the same text and the same errors as iconv, without opening iconv and
// loading its modules at every start.
class CDecoder {
 public:
  // The result of converting input from start; false at the first byte
  // that does not begin a character (offset in errorAt).
  bool DecodeAppend(std::string_view input, size_t start, std::string& out, size_t& errorAt) const {
    // A byte or a pair of CP932 becomes at most three bytes of UTF-8; each
    // character is stored as four bytes (the fourth overwritten by the
    // next), so one more byte of room is taken. A short text is decoded on
    // the stack and appended, sparing the growing string its clearing.
    const size_t room = 3 * (input.size() - std::min(start, input.size())) + 1;
    if (room <= kStackRoom) {
      char buffer[kStackRoom];
      const CRun run = Decode(input, start, buffer);
      out.append(buffer, run.m_nWritten);
      errorAt = run.m_nErrorAt;
      return run.m_bOk;
    }
    const size_t base = out.size();
    out.resize(base + room);
    const CRun run = Decode(input, start, out.data() + base);
    out.resize(base + run.m_nWritten);
    errorAt = run.m_nErrorAt;
    return run.m_bOk;
  }

 private:
  static constexpr size_t kStackRoom = 1024;
  struct CRun {
    size_t m_nWritten = 0;
    bool m_bOk = true;
    size_t m_nErrorAt = 0;
  };

  // Decodes input from start into write, which has room for it.
  static CRun Decode(std::string_view input, size_t start, char* write) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
    const size_t n = input.size();
    char* const begin = write;
    CRun run;
    size_t i = start;
    while (i < n) {
      // Both answers are looked up and one is taken, without a branch on
      // the kind of byte, which Japanese text changes at every character. A
      // lead at the end is paired with 0, which no pair ends with.
      const unsigned char b = bytes[i];
      const unsigned char next = i + 1 < n ? bytes[i + 1] : 0;
      const uint32_t single = kCp932Single[b];
      const bool lead = single == kLead;
      const uint32_t code = lead ? kCp932Pairs[kCp932LeadRow[b]][next] : single;
      const size_t width = lead ? 2 : 1;
      if (code == kInvalid || code == kLead) {
        run.m_nErrorAt = i;
        run.m_bOk = false;
        break;
      }
      static_assert(std::endian::native == std::endian::little, "the UTF-8 bytes must come first");
      std::memcpy(write, &code, 4);
      write += code >> 24;
      i += width;
    }
    run.m_nWritten = static_cast<size_t>(write - begin);
    return run;
  }

  static constexpr uint32_t kLead = 0xFF000001u;     // needs a second byte
  static constexpr uint32_t kInvalid = 0xFF000002u;  // begins no character
};

const CDecoder& Decoder() {
  static constexpr CDecoder decoder;
  return decoder;
}

}  // namespace

CCodecResult Cp932ToUtf8(std::string_view cp932) {
  CCodecResult result;
  result.m_strText.reserve(cp932.size() + cp932.size() / 2);
  result.m_bOk = Decoder().DecodeAppend(cp932, 0, result.m_strText, result.m_nErrorOffset);
  return result;
}

CCodecResult Utf8ToCp932(std::string_view utf8) { return Encode(utf8); }

std::string Cp932FromLiteral(std::string_view utf8) {
  CCodecResult result = Utf8ToCp932(utf8);
  if (!result.m_bOk) throw std::logic_error("text not representable in CP932");
  return std::move(result.m_strText);
}

bool AppendCp932AsUtf8Lossy(std::string_view cp932, std::string& out) {
  const CDecoder& decoder = Decoder();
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
