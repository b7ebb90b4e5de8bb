#pragma once
// The program-wide settings many parts read (16-bit 0/1 values as stored
// in the settings file). Owned by the application; the model only reads.

#include <cstdint>

namespace hibinote {

struct CProgramSettings {
  int16_t m_bBeep = 0;            // sound the beep before a message box
  int16_t m_bTimeInDeadline = 0;  // deadlines carry a time of day
  int16_t m_bMaximizeChild = 0;   // new document windows open maximised
};

}  // namespace hibinote
