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

  CCodecResult Convert(std::string_view input) {
    CCodecResult result;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    std::string& out = result.m_strText;
    out.resize(input.size() * 2 + 16);
    size_t used = 0;
    while (inLeft > 0) {
      char* outPtr = out.data() + used;
      size_t outLeft = out.size() - used;
      const size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
      used = out.size() - outLeft;
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // EILSEQ: not valid or not representable; EINVAL: cut short at the end.
      result.m_bOk = false;
      result.m_nErrorOffset = input.size() - inLeft;
      break;
    }
    if (result.m_bOk) {
      char* outPtr = out.data() + used;
      size_t outLeft = out.size() - used;
      iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
      used = out.size() - outLeft;
    }
    out.resize(used);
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
  bool bad = false;
  while (!cp932.empty()) {
    CCodecResult part = Cp932ToUtf8(cp932);
    text += part.m_strText;
    if (part.m_bOk) break;
    bad = true;
    text += "\xEF\xBF\xBD";
    cp932.remove_prefix(part.m_nErrorOffset + 1);
  }
  if (damaged != nullptr) *damaged = bad;
  return text;
}

}  // namespace hibinote
