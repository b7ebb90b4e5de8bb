// libFuzzer target: any bytes through the schedule file reader, with the
// round-trip property and the review digest's agreement as the oracles. A
// broken property aborts, so libFuzzer keeps the input like any other
// crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/digest_oracle.h"
#include "fuzz/round_trip_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!hibinote::RoundTripHolds(bytes, &why)) {
    std::fprintf(stderr, "round trip broken: %s\n", why.c_str());
    std::abort();
  }
  if (!hibinote::DigestAgrees(bytes, &why)) {
    std::fprintf(stderr, "digest differs: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
