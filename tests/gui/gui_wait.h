#pragma once
// Waiting on a condition in GoogleTest tests. Qt's QTRY_* macros return
// silently on failure outside a QtTest run, so they must not be used here.

#include <gtest/gtest.h>

#include <QTest>

#define HIBINOTE_WAIT_TRUE(cond) \
  ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(cond); }, 15000)) << "waited for " #cond

#define HIBINOTE_WAIT_EQ(actual, expected)                                      \
  do {                                                                          \
    EXPECT_TRUE(QTest::qWaitFor([&] { return (actual) == (expected); }, 15000)) \
        << "waited for " #actual " == " #expected;                              \
    ASSERT_EQ(actual, expected);                                                \
  } while (false)
