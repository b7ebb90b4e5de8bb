#pragma once
// CP932 (Japanese Shift-JIS as the stored texts use it) to and from UTF-8,
// as glibc iconv converts them: both directions read tables of iconv's
// answers made at build time, so that no program opens iconv or loads its
// modules at run time. Nothing is replaced silently: a
// byte sequence or a character the other side cannot hold fails the
// conversion and reports where it was found.

#include <string>
#include <string_view>

namespace hibinote {

struct CCodecResult {
  bool m_bOk = true;
  std::string m_strText;      // the converted text (up to the error when not ok)
  size_t m_nErrorOffset = 0;  // byte offset in the input of the first failure
};

CCodecResult Cp932ToUtf8(std::string_view cp932);
CCodecResult Utf8ToCp932(std::string_view utf8);

// For texts written in this program's source (UTF-8 literals that CP932
// can certainly hold); throws std::logic_error otherwise.
std::string Cp932FromLiteral(std::string_view utf8);

// For display where a failure is reported elsewhere: bytes that cannot be
// converted become U+FFFD. *damaged tells whether that happened.
std::string Cp932ToUtf8Lossy(std::string_view cp932, bool* damaged = nullptr);
// The same appended to out; true when bytes were replaced.
bool AppendCp932AsUtf8Lossy(std::string_view cp932, std::string& out);

}  // namespace hibinote
