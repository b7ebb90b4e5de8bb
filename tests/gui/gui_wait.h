#pragma once
// Waiting on a condition in GoogleTest tests. Qt's QTRY_* macros return
// silently on failure outside a QtTest run, so they must not be used here.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTest>

#define HIBINOTE_WAIT_TRUE(cond) \
  ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(cond); }, 15000)) << "waited for " #cond

namespace hibinote::test {

// Delivers every event already due (posted events, paint requests, timers
// that have run out, deferred deletions) and what those post in turn,
// until the event loop would wait. A test then asserts that something did
// not come: whatever the code queued in answer has had its turn, however
// slow the machine.
inline void ProcessUntilIdle() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  for (int round = 0; round < 100000; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!dispatcher->processEvents(QEventLoop::AllEvents)) return;
  }
  ADD_FAILURE() << "the event loop never became idle";
}

}  // namespace hibinote::test

#define HIBINOTE_WAIT_EQ(actual, expected)                                      \
  do {                                                                          \
    EXPECT_TRUE(QTest::qWaitFor([&] { return (actual) == (expected); }, 15000)) \
        << "waited for " #actual " == " #expected;                              \
    ASSERT_EQ(actual, expected);                                                \
  } while (false)
