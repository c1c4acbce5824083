/*
 * Tests taking the log lock when it is free, held by another thread, left by an ended thread, or
 * waited for with and without a message box. OtherHolder plays the competing program. AnswerBox,
 * hooked in place of the box, records what would be shown and returns gAnswer. The fixture
 * installs the hook and restores the process-wide settings afterwards.
 */
#include "log/log_lock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/test_thread.h"
#include "system/message_box.h"

namespace {

// Another program's hold on the lock, on a thread of its own (mutexes belong to threads).
class OtherHolder {
 public:
  // Both events are manual-reset, so release_ stays set and Release may run again from the
  // destructor after a test's own call.
  OtherHolder() : taken_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
                  release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_.Start([this] {
      SetupLock lock;
      held_ = lock.Acquire(5000);
      SetEvent(taken_);
      WaitForSingleObject(release_, 20000);
    });
    // held_ is written before taken_ is set, so held() can be read after this wait; its 10 s
    // outlast the 5 s given to Acquire.
    WaitForSingleObject(taken_, 10000);
  }
  ~OtherHolder() {
    Release();
    CloseHandle(taken_);
    CloseHandle(release_);
  }
  void Release() {
    SetEvent(release_);
    thread_.Join();
  }
  bool held() const { return held_; }

 private:
  HANDLE taken_;
  HANDLE release_;
  bool held_ = false;
  TestThread thread_;
};

std::vector<std::string> gBoxes;
OtherHolder* gHolder = nullptr;
int gAnswer = kAnswerCancel;

// Answers the box and, like the user who waited, lets the other program finish first.
int AnswerBox(const WideString& caption, const WideString&, uint32_t flags) {
  gBoxes.push_back(std::string(NarrowString(caption).Data()) + "|" + std::to_string(flags));
  // Release joins the holder's thread, so that thread has ended before Retry is returned.
  if (gAnswer == kAnswerRetry && gHolder) gHolder->Release();
  return gAnswer;
}

class LogLock : public ::testing::Test {
 protected:
  void SetUp() override {
    gBoxes.clear();
    SetMessageBoxHook(AnswerBox);
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    SetQuietBoxes(false);
    SetQuietLockWaitLimit(kQuietLockWaitMs);
    gHolder = nullptr;
  }
};

}  // namespace

TEST_F(LogLock, FreeLockIsTakenWithoutABoxAndReleasedForTheNext) {
  SetupLock first;
  ASSERT_TRUE(WaitForLogLock(&first, WideString(u"Setup")));
  EXPECT_TRUE(first.Held());
  first.Release();
  SetupLock second;
  EXPECT_TRUE(second.Acquire(0));
  EXPECT_TRUE(gBoxes.empty());
}

TEST_F(LogLock, HeldLockKeepsOthersOutUntilReleased) {
  OtherHolder other;
  ASSERT_TRUE(other.held());
  SetupLock mine;
  EXPECT_FALSE(mine.Acquire(100));
  other.Release();
  EXPECT_TRUE(mine.Acquire(5000));
}

TEST_F(LogLock, LockOfAThreadThatEndedWithoutReleasingIsTaken) {
  // Never destroyed, so the thread ends holding the mutex, as a killed program does.
  SetupLock* killed = new SetupLock;
  bool held = false;
  TestThread ended([killed, &held] { held = killed->Acquire(5000); });
  // The mutex is abandoned only when its thread ends; Windows then gives it to the next waiter
  // with WAIT_ABANDONED, which must count as taken.
  ended.Join();
  ASSERT_TRUE(held);
  SetupLock mine;
  EXPECT_TRUE(mine.Acquire(5000));
}

TEST_F(LogLock, UserIsToldAndMayRetryOrCancel) {
  {
    // This block ends the first holder and the first mine before the second OtherHolder needs the
    // lock.
    OtherHolder other;
    gHolder = &other;
    gAnswer = kAnswerRetry;
    SetupLock mine;
    EXPECT_TRUE(WaitForLogLock(&mine, WideString(u"Auralis2 Setup")));
    EXPECT_EQ(gBoxes, (std::vector<std::string>{"Auralis2 Setup|" +
                                                std::to_string(kBoxRetryCancel | kBoxIconWarning)}));
  }
  gBoxes.clear();
  OtherHolder other;
  gHolder = &other;
  gAnswer = kAnswerCancel;
  SetupLock mine;
  EXPECT_FALSE(WaitForLogLock(&mine, WideString(u"Auralis2 Setup")));
  EXPECT_FALSE(mine.Held());
  EXPECT_EQ(gBoxes.size(), 1u);
}

TEST_F(LogLock, QuietRunWaitsItsLimitWithoutABoxThenGivesUp) {
  OtherHolder other;
  SetQuietBoxes(true);
  SetQuietLockWaitLimit(300);
  SetupLock mine;
  const DWORD start = GetTickCount();
  EXPECT_FALSE(WaitForLogLock(&mine, WideString(u"Auralis2 Setup")));
  // GetTickCount moves in steps of about 10 to 16 ms, so 250 leaves room below the limit of 300.
  EXPECT_GE(GetTickCount() - start, 250u);
  EXPECT_TRUE(gBoxes.empty());
}
