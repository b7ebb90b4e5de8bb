#pragma once
// The classic grey dialog look: RGB(192,192,192) faces, black text, white
// fields, navy selection. Dialogs and message boxes share it.

#include <QPalette>

namespace hibinote {

QPalette ClassicDialogPalette();

}  // namespace hibinote
