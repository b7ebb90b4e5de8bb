/*
 * Builds one fixed palette in two passes: the constructor and the two-argument setColor calls fill
 * the colour groups alike, then the Disabled group is overridden. The overrides come last, or the
 * general call for Highlight would replace its disabled colour.
 */
#include "dialogs/classic_palette.h"

#include <QColor>

namespace hibinote {

QPalette ClassicDialogPalette() {
  const QColor face(192, 192, 192);
  const QColor shadow(128, 128, 128);
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  // Argument order: windowText, button, light, dark, mid, text, bright text, base, window.
  QPalette palette(black, face, white, shadow, QColor(160, 160, 160), black, white, white, face);
  palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
  palette.setColor(QPalette::Shadow, black);
  palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
  palette.setColor(QPalette::HighlightedText, white);
  palette.setColor(QPalette::AlternateBase, face);
  palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  palette.setColor(QPalette::ToolTipText, black);
  palette.setColor(QPalette::PlaceholderText, shadow);
  // Disabled controls: grey text; disabled fields show the face colour.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, shadow);
  }
  palette.setColor(QPalette::Disabled, QPalette::Base, face);
  palette.setColor(QPalette::Disabled, QPalette::Highlight, shadow);
  return palette;
}

}  // namespace hibinote
