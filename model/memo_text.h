#pragma once
// Memo texts between their stored form and an edit field: the file keeps
// line breaks as CR LF, an edit field works with single line feeds. The
// texts are CP932 bytes; CR and LF never occur inside a double-byte
// character, so the breaks are found byte by byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace hibinote {

// CR LF to LF; every other byte as stored.
std::string MemoEditText(std::string_view stored);
// LF to CR LF; a CR LF already there stays one break.
std::string MemoStoredText(std::string_view edited);
// A stored text holds at most this many bytes (the file's string length).
bool MemoFits(std::string_view stored);
inline constexpr size_t kMaxMemoBytes = 0xFFFF;

}  // namespace hibinote
