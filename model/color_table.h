#pragma once
// The colour command's rules: the ten colours the scheme dialog edits,
// taken from the document's table and written back into it.

#include <array>
#include <cstdint>

namespace hibinote {

class CSceduleDoc;

using CColorScheme = std::array<uint32_t, 10>;

// Entries 0 to 9 of the table; an entry a short table lacks is its default.
CColorScheme ColorSchemeOf(const CSceduleDoc& doc);
// "終了" of the scheme dialog: entries 0 to 9 replaced in order (entries a
// longer table holds beyond them are kept), the document marked modified.
void ApplyColorScheme(const CColorScheme& colors, CSceduleDoc& doc);

}  // namespace hibinote
