#pragma once
// The program's version, once: the about and splash texts, the command-line
// tool and the build (CMakeLists.txt reads it from here) all use it.
#define HIBINOTE_VERSION "2.7"
