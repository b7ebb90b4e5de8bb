#include "cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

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

CIconv& ToUtf8() {
  thread_local CIconv cd("UTF-8", "CP932");
  return cd;
}

CIconv& ToCp932() {
  thread_local CIconv cd("CP932", "UTF-8");
  return cd;
}

}  // namespace

CCodecResult Cp932ToUtf8(std::string_view cp932) { return ToUtf8().Convert(cp932); }

CCodecResult Utf8ToCp932(std::string_view utf8) { return ToCp932().Convert(utf8); }

std::string Cp932FromLiteral(std::string_view utf8) {
  CCodecResult result = Utf8ToCp932(utf8);
  if (!result.m_bOk) throw std::logic_error("text not representable in CP932");
  return std::move(result.m_strText);
}

std::string Cp932ToUtf8Lossy(std::string_view cp932, bool* damaged) {
  std::string text;
  text.reserve(cp932.size() + cp932.size() / 2);
  bool bad = false;
  size_t errorOffset = 0;
  while (!ToUtf8().ConvertAppend(cp932, text, errorOffset)) {
    bad = true;
    text += "\xEF\xBF\xBD";
    cp932.remove_prefix(errorOffset + 1);
  }
  if (damaged != nullptr) *damaged = bad;
  return text;
}

}  // namespace hibinote
