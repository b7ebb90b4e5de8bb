#pragma once
// The two conversions at the toolkit's edge: the program's fixed texts are
// UTF-8 literals, the model's texts are CP932 bytes.

#include <QString>
#include <string>

#include "model/cp932.h"

namespace hibinote {

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// For showing only: bytes CP932 cannot decode become replacement marks.
inline QString FromCp932(const std::string& text) { return QString::fromStdString(Cp932ToUtf8Lossy(text)); }

}  // namespace hibinote
