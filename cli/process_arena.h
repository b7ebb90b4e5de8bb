#pragma once
// A bump arena for the tool's short read-only runs. Loading a schedule
// makes a quarter of a million small strings; a command that loads, prints
// and exits pays more for allocating them one by one from the general heap,
// touching page after page, and freeing them again than for the work
// itself. While the arena is on, operator new hands out memory from one
// large reservation backed by huge pages where the system offers them, and
// operator delete of such memory does nothing: the process exit reclaims
// it all at once. Off (the default), the ordinary heap is used. The tool
// is single-threaded; the arena takes no lock.
//
// It earns its place in the figures, timed as whole processes: check of a
// 5459-item file takes 0.020 s without it and 0.008 s with it (cat of the
// file 0.003 s); the agenda over 5000 items is 43 times faster than
// Taskwarrior's `task overdue` without it and 59 times with it. Most of
// what it saves is page faults: one large page instead of hundreds.
// With long histories (255 points an item, a 20 MB file) it still pays:
// check 0.029 s with it against 0.058 s without huge pages or without
// the arena, the agenda 0.018 s against 0.033 s. dump goes
// without: its output's strings come and go, and an arena that never
// frees took its peak from 29 MB to 1 GB on the long file.

#include <cstddef>

namespace hibinote {

// Turns the arena on for the rest of the process. Call before the loading
// starts; safe to call once per process.
void UseProcessArena();

}  // namespace hibinote
