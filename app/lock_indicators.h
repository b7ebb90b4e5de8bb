#pragma once
// The states of the keyboard locks for the status bar's indicators, where
// the platform can tell them (the X11 keyboard extension); elsewhere none.

#include <array>
#include <optional>

namespace hibinote {

// Kana, caps, num and scroll lock, in the order of the indicator panes.
using CLockStates = std::array<bool, 4>;

std::optional<CLockStates> ReadLockStates();

}  // namespace hibinote
