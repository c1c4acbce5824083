// Opening, extending and saving an uninstall log kept in a scratch directory, through the real
// engine XML document.
#include "log/journal_fold.h"
#include "log/log_paths.h"
#include "log/log_records.h"
#include "log/uninstall_log.h"
#include "log_test_support.h"
#include "system/file_operations.h"
#include "system/file_replace.h"
#include "system/file_stream.h"
#include "system/paths.h"
#include "system/thread.h"

namespace {

::testing::Environment* const kEngine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

class UninstallLogTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    logPath_ = Path(u"OrreryUninstall.xml");
  }

  // Opens for the package, or fails the test.
  void Open(const ConfigPackage& package, UninstallLog* log) {
    ASSERT_EQ(OpenUninstallLogAt(logPath_, package.package(), log), kLogOk);
    ASSERT_TRUE(log->packageRecord && log->sharedList);
  }

  // Records the file for the package as the executor does for a shared "file" action.
  void InstallSharedFile(const ConfigPackage& package, const WideChar* path) {
    UninstallLog log;
    Open(package, &log);
    bool already = true;
    Held<IXmlElement> record(FindOrAppendFileRecord(log.packageRecord, WideString(path), &already));
    ASSERT_TRUE(record);
    EXPECT_TRUE(RecordSharedFile(log.sharedList, WideString(path), already));
    ASSERT_EQ(SaveUninstallLog(&log), kLogOk);
  }

  WideString logPath_;
};

TEST_F(UninstallLogTest, FirstOpenCreatesTheLogHeldUntilTheSave) {
  ConfigPackage package(u"a2", u"auralis", u"Auralis 2");
  UninstallLog log;
  Open(package, &log);
  EXPECT_TRUE(FileExists(logPath_));
  {
    FileStream reader;
    EXPECT_FALSE(reader.Open(logPath_, kStreamRead | kStreamShareRead | kStreamShareWrite |
                                           kStreamOpenExisting))
        << "the log must be locked while a package is installed";
  }
  ASSERT_EQ(SaveUninstallLog(&log), kLogOk);
  EXPECT_FALSE(log.file.IsOpen());
  EXPECT_FALSE(FileExists(UninstallLogTemporaryPath(logPath_)));
  EXPECT_FALSE(FileExists(LogSetAsidePath(logPath_)));
  ReleaseUninstallLog(&log);

  Held<IXmlDocument> saved(LoadDocument(logPath_));
  ASSERT_TRUE(saved);
  Held<IXmlElement> root(saved->GetRoot());
  EXPECT_EQ(root->CountChildren(nullptr), 1);
  Held<IXmlElement> top(root->GetChild("UninstallLog", 0));
  ASSERT_TRUE(top);
  EXPECT_EQ(top->CountChildren("packages"), 1);
  EXPECT_EQ(top->CountChildren("files"), 1);
  Held<IXmlElement> packages(top->GetChild("packages", 0));
  EXPECT_EQ(packages->CountChildren(nullptr), 1);
  EXPECT_EQ(AttributeAt(root.get(), {"UninstallLog", "packages", "package"}, "name"), "Auralis 2");
  EXPECT_EQ(AttributeAt(root.get(), {"UninstallLog", "packages", "package"}, "ID"), "a2");
  EXPECT_NE(ReadWhole(logPath_).find("<package name=\"Auralis 2\" ID=\"a2\""), std::string::npos)
      << ReadWhole(logPath_);
}

TEST_F(UninstallLogTest, RecordNameIsFriendlyNameElseName) {
  struct Case {
    const WideChar* friendlyName;
    const char* recorded;
  };
  const Case cases[] = {{u"Auralis 2", "Auralis 2"}, {nullptr, "auralis"}, {u"", "auralis"}};
  int n = 0;
  for (const Case& c : cases) {
    const WideString id = WideString::Formatted(u"id%d", ++n);
    SCOPED_TRACE(Text(id));
    ConfigPackage package(id.Data(), u"auralis", c.friendlyName);
    UninstallLog log;
    Open(package, &log);
    WideString name;
    EXPECT_TRUE(log.packageRecord->GetAttribute("name", &name));
    EXPECT_EQ(Text(name), c.recorded);
  }
}

TEST_F(UninstallLogTest, ReopeningFindsTheRecordAndKeepsItsName) {
  {
    ConfigPackage first(u"a2", u"auralis", u"Old name");
    UninstallLog log;
    Open(first, &log);
    ASSERT_EQ(SaveUninstallLog(&log), kLogOk);
  }
  ConfigPackage again(u"a2", u"auralis", u"New name");
  UninstallLog log;
  Open(again, &log);
  WideString name;
  EXPECT_TRUE(log.packageRecord->GetAttribute("name", &name));
  EXPECT_EQ(Text(name), "Old name");
  ASSERT_EQ(SaveUninstallLog(&log), kLogOk);
  ReleaseUninstallLog(&log);

  Held<IXmlDocument> saved(LoadDocument(logPath_));
  ASSERT_TRUE(saved);
  Held<IXmlElement> root(saved->GetRoot());
  Held<IXmlElement> top(root->GetChild("UninstallLog", 0));
  Held<IXmlElement> packages(top->GetChild("packages", 0));
  EXPECT_EQ(packages->CountChildren("package"), 1);
}

TEST_F(UninstallLogTest, FileRecordsAreNotDoubledAndSharedCountsRiseOncePerPackage) {
  ConfigPackage first(u"one", u"one", nullptr);
  ConfigPackage second(u"two", u"two", nullptr);
  InstallSharedFile(first, u"C:\\Prog\\shared.dll");
  InstallSharedFile(first, u"c:\\prog\\SHARED.dll");  // the same file written another way
  InstallSharedFile(second, u"C:\\Prog\\shared.dll");

  Held<IXmlDocument> saved(LoadDocument(logPath_));
  ASSERT_TRUE(saved);
  Held<IXmlElement> root(saved->GetRoot());
  Held<IXmlElement> top(root->GetChild("UninstallLog", 0));
  Held<IXmlElement> packages(top->GetChild("packages", 0));
  for (int i = 0; i < 2; ++i) {
    Held<IXmlElement> package(packages->GetChild("package", i));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->CountChildren("file"), 1) << "package " << i;
  }
  Held<IXmlElement> files(top->GetChild("files", 0));
  EXPECT_EQ(files->CountChildren("file"), 1);
  EXPECT_EQ(AttributeAt(root.get(), {"UninstallLog", "files", "file"}, "RefCount"), "2");
}

TEST_F(UninstallLogTest, RefCountIsRaisedAndMovesToTheEnd) {
  ASSERT_TRUE(WriteWhole(logPath_,
                         "<UninstallLog><packages/><files>"
                         "<file RefCount=\"9\" path=\"C:\\nine.dll\"/>"
                         "<file path=\"C:\\none.dll\"/>"
                         "<file RefCount=\"4294967295\" path=\"C:\\most.dll\"/>"
                         "</files></UninstallLog>"));
  ConfigPackage package(u"p", u"p", nullptr);
  UninstallLog log;
  Open(package, &log);
  for (const WideChar* path : {u"C:\\nine.dll", u"C:\\none.dll", u"C:\\most.dll"}) {
    Held<IXmlElement> entry(log.sharedList->FindChild("file", "path", path, kXmlMatchExact, 0));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(IncreaseRefCount(entry.get()));
  }
  ASSERT_EQ(SaveUninstallLog(&log), kLogOk);
  const std::string text = ReadWhole(logPath_);
  EXPECT_NE(text.find("<file path=\"C:\\nine.dll\" RefCount=\"10\""), std::string::npos) << text;
  EXPECT_NE(text.find("<file path=\"C:\\none.dll\" RefCount=\"1\""), std::string::npos) << text;
  EXPECT_NE(text.find("<file path=\"C:\\most.dll\" RefCount=\"4294967295\""), std::string::npos)
      << "the largest count stays instead of wrapping to 0: " << text;
}

TEST_F(UninstallLogTest, DirAndMkdirRecords) {
  ConfigPackage package(u"p", u"p", nullptr);
  UninstallLog log;
  Open(package, &log);
  IXmlElement* record = log.packageRecord;
  EXPECT_TRUE(AppendDirRecord(record, WideString(u"C:\\A")));
  EXPECT_TRUE(AppendDirRecord(record, WideString(u"C:\\A")));  // created twice, recorded twice
  EXPECT_TRUE(AppendDirRecordOnce(record, WideString(u"C:\\A")));
  EXPECT_TRUE(AppendDirRecordOnce(record, WideString(u"C:\\Links")));
  EXPECT_TRUE(AppendDirRecordOnce(record, WideString(u"C:\\Links")));
  EXPECT_EQ(record->CountChildrenWith("dir", "path", u"C:\\A", kXmlMatchExact), 2);
  EXPECT_EQ(record->CountChildrenWith("dir", "path", u"C:\\Links", kXmlMatchExact), 1);

  EXPECT_TRUE(AppendMkdirRecord(record, WideString(u"C:\\Data"), WideString(u"true")));
  EXPECT_TRUE(AppendMkdirRecord(record, WideString(u"C:\\Data"), WideString()));
  ASSERT_EQ(record->CountChildren("mkdir"), 2);
  Held<IXmlElement> second(record->GetChild("mkdir", 1));
  WideString confirm(u"unset");
  EXPECT_TRUE(second->GetAttribute("confirm", &confirm));
  EXPECT_EQ(Text(confirm), "");

  // Without a log (no record) nothing is written and nothing crashes.
  bool already = true;
  EXPECT_EQ(FindOrAppendFileRecord(nullptr, WideString(u"C:\\x"), &already), nullptr);
  EXPECT_FALSE(already);
  EXPECT_FALSE(RecordSharedFile(nullptr, WideString(u"C:\\x"), false));
  EXPECT_FALSE(AppendDirRecord(nullptr, WideString(u"C:\\x")));
  EXPECT_FALSE(AppendMkdirRecord(nullptr, WideString(u"C:\\x"), WideString(u"true")));
}

TEST_F(UninstallLogTest, MalformedLogRecordsNothingAndIsKept) {
  const std::string broken = "<UninstallLog><packages><package name=\"x\" ID=\"1\">";
  ASSERT_TRUE(WriteWhole(logPath_, broken));
  ConfigPackage package(u"p", u"p", nullptr);
  UninstallLog log;
  EXPECT_EQ(OpenUninstallLogAt(logPath_, package.package(), &log), kLogMalformed);
  EXPECT_EQ(log.document, nullptr);
  EXPECT_EQ(log.packageRecord, nullptr);
  EXPECT_EQ(log.sharedList, nullptr);
  EXPECT_FALSE(log.file.IsOpen());
  EXPECT_EQ(SaveUninstallLog(&log), kLogNothingToSave);
  EXPECT_EQ(ReadWhole(logPath_), broken);
}

TEST_F(UninstallLogTest, SaveCutShortLeavesThePreviousLogLoadable) {
  ConfigPackage first(u"one", u"one", nullptr);
  InstallSharedFile(first, u"C:\\Prog\\one.dll");
  const std::string previous = ReadWhole(logPath_);
  const WideString temporary = UninstallLogTemporaryPath(logPath_);
  const WideString aside = LogSetAsidePath(logPath_);

  struct Case {
    const char* what;
    bool logMovedAside;  // 9x: the crash came between moving the old log aside and the new in
  };
  for (const Case& c : {Case{"crash before the replacement", false},
                        Case{"crash inside the 9x replacement", true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteWhole(temporary, "<UninstallLog><packages><package name=\"half"));
    if (c.logMovedAside) {
      ASSERT_TRUE(WriteWhole(aside, previous));
      ASSERT_TRUE(DeleteOneFile(logPath_));
    }
    ConfigPackage second(u"two", u"two", nullptr);
    UninstallLog log;
    Open(second, &log);
    {
      Held<IXmlElement> root(log.document->GetRoot());
      EXPECT_EQ(AttributeAt(root.get(), {"UninstallLog", "packages", "package"}, "ID"), "one");
      EXPECT_EQ(AttributeAt(root.get(), {"UninstallLog", "files", "file"}, "path"),
                "C:\\Prog\\one.dll");
    }
    ReleaseUninstallLog(&log);
    EXPECT_FALSE(FileExists(aside));
    EXPECT_EQ(ReadWhole(logPath_), previous);
  }
  // The next save writes its own temporary file over the leftover one and removes it.
  ConfigPackage second(u"two", u"two", nullptr);
  InstallSharedFile(second, u"C:\\Prog\\two.dll");
  EXPECT_FALSE(FileExists(temporary));
  Held<IXmlDocument> saved(LoadDocument(logPath_));
  ASSERT_TRUE(saved);
}

TEST_F(UninstallLogTest, FailedWriteLeavesTheLogUntouched) {
  ConfigPackage first(u"one", u"one", nullptr);
  InstallSharedFile(first, u"C:\\Prog\\one.dll");
  const std::string previous = ReadWhole(logPath_);

  // The temporary file cannot be created (a directory is in its place).
  const WideString temporary = UninstallLogTemporaryPath(logPath_);
  ASSERT_TRUE(CreateDirectories(temporary));
  ConfigPackage second(u"two", u"two", nullptr);
  UninstallLog log;
  Open(second, &log);
  EXPECT_EQ(SaveUninstallLog(&log), kLogWriteFailed);
  EXPECT_FALSE(log.file.IsOpen()) << "a failed save must not keep the log locked";
  EXPECT_EQ(ReadWhole(logPath_), previous);
  EXPECT_FALSE(FileExists(LogSetAsidePath(logPath_)));
}

TEST(UninstallLogPaths, TemporaryFileIsTheLogsOwn) {
  EXPECT_EQ(Text(UninstallLogTemporaryPath(WideString(u"C:\\WINDOWS\\SYSTEM\\OrreryUninstall.xml"))),
            "C:\\WINDOWS\\SYSTEM\\OrreryUninstall.tmp");
  EXPECT_EQ(Text(UninstallLogTemporaryPath(WideString(u"C:\\dir.d\\log"))), "C:\\dir.d\\log.tmp");
}

TEST(UninstallLogPaths, EmptyPathRecordsNothing) {
  ConfigPackage package(u"p", u"p", nullptr);
  UninstallLog log;
  EXPECT_EQ(OpenUninstallLogAt(WideString(u""), package.package(), &log), kLogNoPath);
  EXPECT_EQ(log.document, nullptr);
}

}  // namespace

// A checkpoint puts what is recorded so far on disk (in the journal beside the log) and keeps
// the lock, so a process ended before the package's own save still leaves those records behind:
// the next opener folds them into the log.
TEST_F(UninstallLogTest, CheckpointSavesTheRecordsAndHoldsTheLogAgain) {
  ConfigPackage package(u"a2", u"auralis", u"Auralis 2");
  UninstallLog log;
  Open(package, &log);
  bool already = true;
  Held<IXmlElement> record(FindOrAppendFileRecord(log.packageRecord, WideString(u"C:\\A2\\a.dll"), &already));
  ASSERT_TRUE(record);
  ASSERT_EQ(CheckpointUninstallLog(&log), kLogOk);
  EXPECT_TRUE(log.file.IsOpen());
  {
    FileStream reader;
    EXPECT_FALSE(reader.Open(logPath_, kStreamRead | kStreamShareRead | kStreamShareWrite |
                                           kStreamOpenExisting))
        << "the log must stay locked for the rest of the package";
  }
  EXPECT_FALSE(FileExists(UninstallLogTemporaryPath(logPath_)));
  EXPECT_TRUE(FileExists(LogJournalPath(logPath_)));
  EXPECT_EQ(FoldLogJournal(logPath_), kFoldBusy) << "nobody folds the journal of a running run";

  // The process ends here without its own save: the checkpoint is what the next reader finds.
  ReleaseUninstallLog(&log);
  EXPECT_EQ(ReadWhole(logPath_), "") << "the log itself was not written";
  EXPECT_EQ(RecoverLogFile(logPath_), kRecoverNothing);
  EXPECT_FALSE(FileExists(LogJournalPath(logPath_)));
  const std::string saved = ReadWhole(logPath_);
  EXPECT_NE(saved.find("<file path=\"C:\\A2\\a.dll\""), std::string::npos) << saved;
}

namespace {

uint32_t CloseAfterAMoment(void* reader) {
  PauseThread(150);
  static_cast<FileStream*>(reader)->Close();
  return 0;
}

}  // namespace

// Another setup starting up reads the log for a moment (it looks for an earlier installation);
// the open for an edit waits for it rather than install without a record. A log held for good
// is still refused.
TEST_F(UninstallLogTest, TheOpenWaitsForAReaderToFinish) {
  ASSERT_TRUE(WriteWhole(logPath_, "<UninstallLog><packages/><files/></UninstallLog>"));
  ConfigPackage package(u"a2", u"auralis", u"Auralis 2");
  {
    FileStream reader;
    ASSERT_TRUE(reader.Open(logPath_, kStreamRead | kStreamShareRead | kStreamOpenExisting));
    ThreadHandle closer;
    ASSERT_TRUE(StartThread(CloseAfterAMoment, &reader, &closer));
    UninstallLog log;
    EXPECT_EQ(OpenUninstallLogAt(logPath_, package.package(), &log), kLogOk);
    WaitForThread(closer);
    ReleaseUninstallLog(&log);
  }
  FileStream holder;
  ASSERT_TRUE(holder.Open(logPath_, kStreamRead | kStreamShareRead | kStreamOpenExisting));
  UninstallLog log;
  EXPECT_EQ(OpenUninstallLogAt(logPath_, package.package(), &log), kLogNotOpened);
}
