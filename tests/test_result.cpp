// The result type: a value or a message, never both, and a failure that
// stays a failure whatever its message.

#include <gtest/gtest.h>

#include <string>

#include "model/result.h"

namespace hibinote {
namespace {

CResult<int> Half(int n) {
  if (n % 2 != 0) return Failure(std::to_string(n) + " is odd");
  return n / 2;
}

CStatus Check(bool good, const std::string& why) {
  if (!good) return Failure(why);
  return {};
}

TEST(Result, CarriesTheValueOrTheMessage) {
  struct CCase {
    int m_nIn;
    bool m_bOk;
    int m_nValue;
    const char* m_pszError;
  };
  const CCase cases[] = {
      {4, true, 2, ""},
      {0, true, 0, ""},  // a value that looks like nothing is still a value
      {3, false, 0, "3 is odd"},
      {-7, false, 0, "-7 is odd"},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_nIn);
    const CResult<int> r = Half(c.m_nIn);
    EXPECT_EQ(r.Ok(), c.m_bOk);
    EXPECT_EQ(r.Error(), c.m_pszError);
    if (c.m_bOk) EXPECT_EQ(r.Value(), c.m_nValue);
  }
}

TEST(Result, StatusFailsEvenWithAnEmptyMessage) {
  struct CCase {
    bool m_bGood;
    const char* m_pszWhy;
    bool m_bOk;
  };
  const CCase cases[] = {
      {true, "ignored", true},
      {false, "disk full", false},
      {false, "", false},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszWhy);
    const CStatus s = Check(c.m_bGood, c.m_pszWhy);
    EXPECT_EQ(s.Ok(), c.m_bOk);
    EXPECT_EQ(s.Error(), c.m_bOk ? "" : c.m_pszWhy);
  }
}

TEST(Result, MovesAValueOut) {
  CResult<std::string> r = std::string(100, 'x');
  ASSERT_TRUE(r.Ok());
  const std::string taken = std::move(r).Value();
  EXPECT_EQ(taken, std::string(100, 'x'));
}

}  // namespace
}  // namespace hibinote
