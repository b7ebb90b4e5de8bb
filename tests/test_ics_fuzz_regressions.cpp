// Replays every calendar the import fuzzer keeps in fuzz/ics_regressions/
// through the import's property, each in a child with limited memory and
// time, so that a finding stays fixed in the ordinary test run.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "fuzz/ics_import_oracle.h"

namespace hibinote {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> RegressionFiles() { return test::RegressionFiles(HIBINOTE_ICS_REGRESSIONS_DIR, false); }

// A wrong folder would make the replay below pass with nothing replayed.
TEST(IcsFuzzRegressions, FolderHoldsInputs) {
  EXPECT_GE(RegressionFiles().size(), 5u) << HIBINOTE_ICS_REGRESSIONS_DIR;
}

class IcsFuzzRegressionReplay : public ::testing::TestWithParam<fs::path> {};

TEST_P(IcsFuzzRegressionReplay, ImportHolds) {
  const std::string text = test::ReadRaw(GetParam().string());
  const int status = test::RunWithMemoryLimit(size_t{512} << 20, [&] {
    // A stall shows as a death by SIGXCPU rather than a slow pass.
    const rlimit cpu{20, 21};
    setrlimit(RLIMIT_CPU, &cpu);
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    std::string why;
    if (IcsImportHolds(text, &why)) return 0;
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  });
  ASSERT_TRUE(WIFEXITED(status)) << GetParam() << ": the replay died (status " << status << ")";
  EXPECT_EQ(WEXITSTATUS(status), 0) << GetParam() << ": the property is broken (reason above)";
}

std::string CaseName(const ::testing::TestParamInfo<fs::path>& info) {
  return test::RegressionCaseName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Inputs, IcsFuzzRegressionReplay, ::testing::ValuesIn(RegressionFiles()), CaseName);

}  // namespace
}  // namespace hibinote
