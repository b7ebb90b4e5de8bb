/*
 * Keeps a settings file as a list of lines in file order, so that a save writes back headers and
 * comments along with the values. Parse tags each line with the section it stands in, and the
 * getters and setters look lines up by section and key through Find. Changes stay in memory until
 * Save turns the list back into text.
 */
#include "ini_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace hibinote {

namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep bytes from 0x80 up valid for tolower.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

// NotFound is cleared before the check so that Parse also runs for a missing file and drops the
// lines held before. After another error those lines stay as they were.
CFileResult CIniFile::Load(const std::string& path) {
  std::string text;
  CFileResult result = ReadWholeFile(path, text);
  if (result.m_eError == EFileError::NotFound) result.m_eError = EFileError::None;
  if (result.Ok()) Parse(text);
  return result;
}

CFileResult CIniFile::Save(const std::string& path) const { return WriteSideFile(path, Text(), {}); }

void CIniFile::Parse(const std::string& text) {
  m_lines.clear();
  std::string section;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    start = end + 1;
    const std::string trimmed = Trim(raw);
    CLine line;
    // Tested before the '=' so that [a=b] is a header. Blanks inside the brackets stay part of the
    // name.
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      section = trimmed.substr(1, trimmed.size() - 2);
      line.m_strSection = section;
      line.m_strRaw = raw;
    } else if (const size_t eq = trimmed.find('='); eq != std::string::npos && trimmed[0] != ';') {
      line.m_strSection = section;
      // The first '=' splits the line: "a = b=c" gives key "a" and value "b=c", and Text writes it
      // as "a=b=c".
      line.m_strKey = Trim(trimmed.substr(0, eq));
      line.m_strValue = Trim(trimmed.substr(eq + 1));
    } else {
      line.m_strSection = section;
      line.m_strRaw = raw;
    }
    m_lines.push_back(std::move(line));
  }
}

std::string CIniFile::Text() const {
  std::string text;
  for (const CLine& line : m_lines) {
    text += line.m_strKey.empty() ? line.m_strRaw : line.m_strKey + "=" + line.m_strValue;
    text += '\n';
  }
  return text;
}

// With a repeated key the first line wins, for reading and for setting.
const CIniFile::CLine* CIniFile::Find(const std::string& section, const std::string& key) const {
  for (const CLine& line : m_lines) {
    if (!line.m_strKey.empty() && SameName(line.m_strSection, section) && SameName(line.m_strKey, key)) {
      return &line;
    }
  }
  return nullptr;
}

int CIniFile::GetInt(const std::string& section, const std::string& key, int fallback) const {
  const CLine* line = Find(section, key);
  if (line == nullptr || line->m_strValue.empty()) return fallback;
  char* end = nullptr;
  // Trailing text is ignored: "12px" gives 12, while "px" gives the fallback. A number beyond the
  // range of int is clamped to its nearest end.
  const long value = std::strtol(line->m_strValue.c_str(), &end, 10);
  if (end == line->m_strValue.c_str()) return fallback;
  return static_cast<int>(std::clamp(value, -2147483647L - 1, 2147483647L));
}

std::string CIniFile::GetString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  const CLine* line = Find(section, key);
  // A key that is present with an empty value gives the empty string, not the fallback.
  return line == nullptr ? fallback : line->m_strValue;
}

void CIniFile::SetInt(const std::string& section, const std::string& key, int value) {
  SetString(section, key, std::to_string(value));
}

void CIniFile::SetString(const std::string& section, const std::string& key, const std::string& value) {
  if (auto* line = const_cast<CLine*>(Find(section, key))) {
    line->m_strValue = value;
    return;
  }
  // Append to the end of the section, creating it when missing.
  auto last = m_lines.end();
  bool found = false;
  for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
    if (SameName(it->m_strSection, section)) {
      found = true;
      // Blank lines do not move the insertion point, so in a section that ends with a blank line
      // before the next header the new key goes above that blank line.
      if (!Trim(it->m_strRaw).empty() || !it->m_strKey.empty()) last = it;
    }
  }
  CLine line{section, key, value, ""};
  if (!found) {
    m_lines.push_back({section, "", "", "[" + section + "]"});
    m_lines.push_back(std::move(line));
  } else {
    m_lines.insert(last + 1, std::move(line));
  }
}

void CIniFile::RemoveKey(const std::string& section, const std::string& key) {
  // Removes every repeat of the key; were only the first removed, Find would then return the next
  // one.
  std::erase_if(m_lines, [&](const CLine& line) {
    return !line.m_strKey.empty() && SameName(line.m_strSection, section) && SameName(line.m_strKey, key);
  });
}

}  // namespace hibinote
