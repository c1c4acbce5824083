// The replace-and-recover helper, in a scratch directory, on whichever family the prefix
// reports (the harness runs every test under both).
#include <cstdlib>
#include <cstring>

#include "log/log_paths.h"
#include "support/scratch_test.h"
#include "system/file_operations.h"
#include "system/file_replace.h"
#include "system/file_stream.h"
#include "system/paths.h"
#include "system/platform.h"
#include "system/thread.h"

namespace {

class FileReplaceTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    target_ = Path(u"log.xml");
    aside_ = LogSetAsidePath(target_);
    replacement_ = Path(u"log.tmp");
  }
  WideString target_, aside_, replacement_;
};

TEST(FileReplaceFamily, PrefixReportsTheFamilyUnderTest) {
  // Both branches of ReplaceFileSafely must really run: the 9x one only when the prefix says so.
  const char* family = std::getenv("AURALIS_TEST_FAMILY");
  if (!family) GTEST_SKIP() << "not run by the family harness";
  EXPECT_EQ(IsWidePlatform(), std::strcmp(family, "9x") != 0) << "family " << family;
}

TEST_F(FileReplaceTest, SetAsideCopyIsTargetWithOld) {
  EXPECT_EQ(Text(aside_), Text(target_) + ".old");
}

TEST_F(FileReplaceTest, ReplacesAnExistingOrMissingTarget) {
  for (bool targetExists : {true, false}) {
    SCOPED_TRACE(targetExists ? "target exists" : "target missing");
    DeleteOneFile(target_);
    if (targetExists) {
      ASSERT_TRUE(WriteWholeFile(target_, "old"));
    }
    ASSERT_TRUE(WriteWholeFile(replacement_, "new"));
    ASSERT_TRUE(ReplaceLogFile(target_, replacement_));
    EXPECT_EQ(ReadWholeFile(target_), "new");
    EXPECT_FALSE(Exists(replacement_));
    EXPECT_FALSE(Exists(aside_));
  }
}

TEST_F(FileReplaceTest, RecoversEachStateACrashCanLeave) {
  struct Case {
    const char* what;
    const char* target;  // null: missing
    const char* aside;   // null: missing
    int result;
    const char* after;   // the target's content afterwards
  };
  const Case cases[] = {
      {"nothing set aside", "log", nullptr, kRecoverNothing, "log"},
      {"crash after the old log was moved aside", nullptr, "old", kRecoverRestored, "old"},
      {"crash after the new log was moved in", "new", "old", kRecoverStaleRemoved, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteOneFile(target_);
    DeleteOneFile(aside_);
    if (c.target) {
      ASSERT_TRUE(WriteWholeFile(target_, c.target));
    }
    if (c.aside) {
      ASSERT_TRUE(WriteWholeFile(aside_, c.aside));
    }
    EXPECT_EQ(RecoverLogFile(target_), c.result);
    EXPECT_EQ(ReadWholeFile(target_), c.after);
    EXPECT_FALSE(Exists(aside_));
  }
}

TEST_F(FileReplaceTest, ReplacingAfterACrashKeepsNoStaleCopy) {
  // The old log sits aside, the target is missing: the replacement still lands, and nothing of
  // the interrupted attempt remains.
  ASSERT_TRUE(WriteWholeFile(aside_, "old"));
  ASSERT_TRUE(WriteWholeFile(replacement_, "new"));
  ASSERT_TRUE(ReplaceLogFile(target_, replacement_));
  EXPECT_EQ(ReadWholeFile(target_), "new");
  EXPECT_FALSE(Exists(aside_));
}

TEST_F(FileReplaceTest, FailureLeavesTargetAndReplacement) {
  // A missing replacement: nothing moves.
  ASSERT_TRUE(WriteWholeFile(target_, "old"));
  EXPECT_FALSE(ReplaceLogFile(target_, Path(u"missing.tmp")));
  EXPECT_EQ(ReadWholeFile(target_), "old");

  // A target that cannot be replaced (a directory is in the way): the replacement stays.
  const WideString blocked = Path(u"blocked");
  ASSERT_TRUE(CreateDirectories(blocked));
  ASSERT_TRUE(WriteWholeFile(replacement_, "new"));
  EXPECT_FALSE(ReplaceLogFile(blocked, replacement_));
  EXPECT_EQ(ReadWholeFile(replacement_), "new");
  EXPECT_EQ(PathKind(blocked), kPathDirectory);
  EXPECT_FALSE(Exists(LogSetAsidePath(blocked)));
}

uint32_t CloseAfterAMoment(void* reader) {
  PauseThread(150);
  static_cast<FileStream*>(reader)->Close();
  return 0;
}

// A program that reads the log holds it for a moment (a setup starting up looks for an earlier
// installation in it), and a replacement meanwhile is refused by the system: it waits for the
// reader. One that holds it for good still makes the replacement fail, with both files kept.
TEST_F(FileReplaceTest, AReplacementWaitsForAReaderToFinish) {
  ASSERT_TRUE(WriteWholeFile(target_, "old"));
  ASSERT_TRUE(WriteWholeFile(replacement_, "new"));
  {
    FileStream reader;
    ASSERT_TRUE(reader.Open(target_, kStreamRead | kStreamShareRead | kStreamOpenExisting));
    ThreadHandle closer;
    ASSERT_TRUE(StartThread(CloseAfterAMoment, &reader, &closer));
    EXPECT_TRUE(ReplaceLogFile(target_, replacement_));
    WaitForThread(closer);
  }
  EXPECT_EQ(ReadWholeFile(target_), "new");
  EXPECT_FALSE(Exists(aside_));

  ASSERT_TRUE(WriteWholeFile(replacement_, "newer"));
  FileStream holder;
  ASSERT_TRUE(holder.Open(target_, kStreamRead | kStreamShareRead | kStreamOpenExisting));
  EXPECT_FALSE(ReplaceLogFile(target_, replacement_));
  holder.Close();
  EXPECT_EQ(ReadWholeFile(target_), "new");
  EXPECT_EQ(ReadWholeFile(replacement_), "newer");
}

}  // namespace
