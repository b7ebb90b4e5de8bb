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

#include <cstddef>

namespace hibinote {

// Turns the arena on for the rest of the process. Call before the loading
// starts; safe to call once per process.
void UseProcessArena();

}  // namespace hibinote
