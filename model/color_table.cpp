/*
 * Copies the scheme colours out of the document and back, so edits stay in a separate array until
 * applied.
 */
#include "color_table.h"

#include "schedule_doc.h"

namespace hibinote {

CColorScheme ColorSchemeOf(const CSceduleDoc& doc) {
  CColorScheme colors{};
  for (size_t i = 0; i < colors.size(); ++i) {
    colors[i] = i < doc.m_pColorArray.size() ? doc.m_pColorArray[i] : DefaultColors()[i];
  }
  return colors;
}

void ApplyColorScheme(const CColorScheme& colors, CSceduleDoc& doc) {
  // Only ever grows the table; an unconditional resize would drop entries past the tenth.
  if (doc.m_pColorArray.size() < colors.size()) doc.m_pColorArray.resize(colors.size());
  for (size_t i = 0; i < colors.size(); ++i) doc.m_pColorArray[i] = colors[i];
  doc.SetModifiedFlag(true);
}

}  // namespace hibinote
