#pragma once
// A small INI-format settings file: [Section] lines and key=value lines,
// section and key names kept literally (blanks included), compared without
// regard to ASCII case. Lines it does not understand are kept as they are.
// Saved through the same atomic replace as schedule files.

#include <string>
#include <vector>

#include "file_io.h"

namespace hibinote {

class CIniFile {
 public:
  // A missing file is an empty one; other read errors are returned.
  CFileResult Load(const std::string& path);
  CFileResult Save(const std::string& path) const;

  void Parse(const std::string& text);
  std::string Text() const;

  // Absent keys and values that are not a number give the default.
  int GetInt(const std::string& section, const std::string& key, int fallback) const;
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& fallback = "") const;
  void SetInt(const std::string& section, const std::string& key, int value);
  void SetString(const std::string& section, const std::string& key, const std::string& value);
  void RemoveKey(const std::string& section, const std::string& key);

 private:
  struct CLine {
    std::string m_strSection;  // section it belongs to
    std::string m_strKey;      // empty for a section header or other line
    std::string m_strValue;
    std::string m_strRaw;  // the text of a header or unparsed line
  };
  const CLine* Find(const std::string& section, const std::string& key) const;

  std::vector<CLine> m_lines;
};

}  // namespace hibinote
