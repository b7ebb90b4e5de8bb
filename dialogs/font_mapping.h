#pragma once
// Face names stored in templates and schedule files stand for fonts this
// system may not have; this maps them to installed fonts with the same
// Japanese glyphs and pitch.

#include <QString>

namespace hibinote {

// The installed family for a stored face name; unknown names are returned
// unchanged (the font matcher substitutes as it can).
QString MapFaceName(const QString& faceName);

}  // namespace hibinote
