// libFuzzer target: any bytes through the calendar import, with the
// import's round trip as the oracle (fuzz/ics_import_oracle.h). A broken
// property aborts, so libFuzzer keeps the input like any other crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "fuzz/ics_import_oracle.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Deadlines convert to local time: one fixed zone for every run.
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!hibinote::IcsImportHolds(text, &why)) {
    std::fprintf(stderr, "import property broken: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
