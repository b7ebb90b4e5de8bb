// libFuzzer target: any bytes through the schedule file reader, with the
// round-trip property as the oracle. A broken property aborts, so libFuzzer
// keeps the input like any other crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/round_trip_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  if (!hibinote::RoundTripHolds(std::string_view(reinterpret_cast<const char*>(data), size), &why)) {
    std::fprintf(stderr, "round trip broken: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
