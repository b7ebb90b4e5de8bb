#include "lock_indicators.h"

#include <QGuiApplication>

#if __has_include(<X11/XKBlib.h>) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
// Xlib's macros collide with Qt names; include it last.
#include <X11/XKBlib.h>
#define HIBINOTE_HAVE_XKB 1
#endif

namespace hibinote {

std::optional<CLockStates> ReadLockStates() {
#ifdef HIBINOTE_HAVE_XKB
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return std::nullopt;
  CLockStates states{};
  const char* const names[] = {"Kana", "Caps Lock", "Num Lock", "Scroll Lock"};
  for (size_t i = 0; i < states.size(); ++i) {
    // Indicators are looked up by name: their bit positions vary by keymap.
    const Atom atom = XInternAtom(display, names[i], True);
    Bool on = False;
    if (atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) {
      states[i] = on != False;
    }
  }
  return states;
#else
  return std::nullopt;
#endif
}

}  // namespace hibinote
