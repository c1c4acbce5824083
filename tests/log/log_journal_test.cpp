// The journal of the uninstall log: its entries as edits of the log's text, what a journal cut
// or damaged anywhere still gives, and the checkpoints, saves and folds that write and read it.
#include <string>
#include <vector>

#include "log/journal_fold.h"
#include "log/log_journal.h"
#include "log/log_paths.h"
#include "log/log_records.h"
#include "log/uninstall_log.h"
#include "log_test_support.h"
#include "system/file_replace.h"
#include "system/file_stream.h"

namespace {

::testing::Environment* const kEngine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

void Set(LogText* text, const std::string& bytes) {
  ASSERT_TRUE(text->Assign(reinterpret_cast<const uint8_t*>(bytes.data()),
                           static_cast<uint32_t>(bytes.size())));
}

std::string Text(const LogText& text) {
  return std::string(reinterpret_cast<const char*>(text.Bytes()), text.Length());
}

// A journal from base through every text in order, and where each entry ends in it.
std::string JournalOf(const std::vector<std::string>& texts, std::vector<size_t>* ends) {
  LogText before, after, journal;
  Set(&before, texts[0]);
  EXPECT_TRUE(AppendJournalHeader(before.Length(),
                                  LogTextChecksum(before.Bytes(), before.Length()), &journal));
  for (size_t i = 1; i < texts.size(); ++i) {
    Set(&after, texts[i]);
    EXPECT_TRUE(AppendJournalEntry(before, after, &journal));
    ends->push_back(journal.Length());
    before.Swap(&after);
  }
  return Text(journal);
}

int Apply(const std::string& base, const std::string& journal, std::string* text,
          int32_t* applied) {
  LogText result;
  const int code = ApplyJournal(reinterpret_cast<const uint8_t*>(base.data()),
                                static_cast<uint32_t>(base.size()),
                                reinterpret_cast<const uint8_t*>(journal.data()),
                                static_cast<uint32_t>(journal.size()), &result, applied);
  *text = Text(result);
  return code;
}

// Texts as a log grows and changes: from nothing, records appended inside the package, one
// changed in the middle, one removed, and back to a text met before.
const std::vector<std::string> kTexts = {
    "",
    "<UninstallLog><packages><package ID=\"a\"/></packages><files/></UninstallLog>",
    "<UninstallLog><packages><package ID=\"a\"><file path=\"C:\\x\"/></package></packages>"
    "<files/></UninstallLog>",
    "<UninstallLog><packages><package ID=\"a\"><file path=\"C:\\x\"/><file path=\"C:\\y\"/>"
    "</package></packages><files><file path=\"C:\\y\" RefCount=\"1\"/></files></UninstallLog>",
    "<UninstallLog><packages><package ID=\"a\"><file path=\"C:\\x\" existed=\"true\"/><file "
    "path=\"C:\\y\"/></package></packages><files><file path=\"C:\\y\" RefCount=\"2\"/></files>"
    "</UninstallLog>",
    "<UninstallLog><packages><package ID=\"a\"><file path=\"C:\\y\"/></package></packages>"
    "<files><file path=\"C:\\y\" RefCount=\"2\"/></files></UninstallLog>",
    "<UninstallLog><packages><package ID=\"a\"><file path=\"C:\\x\"/></package></packages>"
    "<files/></UninstallLog>",
};

TEST(LogJournal, EveryCutGivesTheTextOfTheLastWholeEntry) {
  std::vector<size_t> ends;
  const std::string journal = JournalOf(kTexts, &ends);
  std::string text;
  int32_t applied = -1;
  ASSERT_EQ(Apply(kTexts[0], journal, &text, &applied), kJournalApplied);
  EXPECT_EQ(applied, static_cast<int32_t>(kTexts.size() - 1));
  EXPECT_EQ(text, kTexts.back());
  // A crash may cut the journal anywhere: what is whole applies, the rest is ignored.
  for (size_t cut = kJournalHeaderBytes; cut < journal.size(); ++cut) {
    size_t whole = 0;
    while (whole < ends.size() && ends[whole] <= cut) ++whole;
    ASSERT_EQ(Apply(kTexts[0], journal.substr(0, cut), &text, &applied), kJournalApplied) << cut;
    ASSERT_EQ(applied, static_cast<int32_t>(whole)) << cut;
    ASSERT_EQ(text, kTexts[whole]) << cut;
  }
}

TEST(LogJournal, ADamagedEntryEndsTheJournalAndAnotherLogsJournalAppliesToNothing) {
  std::vector<size_t> ends;
  const std::string journal = JournalOf(kTexts, &ends);
  std::string text;
  int32_t applied = -1;
  // A changed byte anywhere in the third entry (its words or its bytes) stops before it.
  for (size_t at = ends[1]; at < ends[2]; ++at) {
    std::string damaged = journal;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    ASSERT_EQ(Apply(kTexts[0], damaged, &text, &applied), kJournalApplied) << at;
    ASSERT_EQ(applied, 2) << at;
    ASSERT_EQ(text, kTexts[2]) << at;
  }
  struct Case {
    const char* what;
    std::string base;
    std::string journal;
    int code;
  } cases[] = {
      {"a log written since", kTexts[1], journal, kJournalOtherBase},
      {"the same length, other bytes", std::string(kTexts[2].size(), 'x'),
       JournalOf({kTexts[2], kTexts[3]}, &ends), kJournalOtherBase},
      {"a cut header", kTexts[0], journal.substr(0, kJournalHeaderBytes - 1), kJournalNotAJournal},
      {"no journal at all", kTexts[0], "<UninstallLog/>" + journal, kJournalNotAJournal},
      {"an empty file", kTexts[0], "", kJournalNotAJournal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Apply(c.base, c.journal, &text, &applied), c.code) << c.what;
    EXPECT_EQ(applied, 0) << c.what;
  }
}

class JournalTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    logPath_ = Path(u"OrreryUninstall.xml");
    journalPath_ = LogJournalPath(logPath_);
  }

  void Open(const ConfigPackage& package, UninstallLog* log) {
    ASSERT_EQ(OpenUninstallLogAt(logPath_, package.package(), log), kLogOk);
  }

  static void AddFile(UninstallLog* log, const WideChar* path) {
    bool already = true;
    Held<IXmlElement> record(FindOrAppendFileRecord(log->packageRecord, WideString(path), &already));
    ASSERT_TRUE(record);
  }

  WideString logPath_;
  WideString journalPath_;
};

// Checkpoints write only what changed, the log stays as it was until the package's save, which
// writes it whole and drops the journal.
TEST_F(JournalTest, CheckpointsGoToTheJournalAndTheSaveToTheLog) {
  ASSERT_TRUE(WriteWhole(logPath_, "<UninstallLog><packages/><files/></UninstallLog>"));
  const std::string before = ReadWhole(logPath_);
  ConfigPackage package(u"a2", u"auralis", u"Auralis 2");
  UninstallLog log;
  Open(package, &log);
  ASSERT_EQ(CheckpointUninstallLog(&log), kLogOk);
  EXPECT_TRUE(FileExists(journalPath_)) << "the new package record is a change";
  const std::string first = ReadWhole(journalPath_);
  ASSERT_EQ(CheckpointUninstallLog(&log), kLogOk);
  EXPECT_EQ(ReadWhole(journalPath_), first) << "nothing changed, nothing written";
  for (const WideChar* path : {u"C:\\A2\\a.dll", u"C:\\A2\\b.dll", u"C:\\A2\\c.dll"}) {
    AddFile(&log, path);
    ASSERT_EQ(CheckpointUninstallLog(&log), kLogOk);
  }
  EXPECT_EQ(log.journalEntries, 4);
  EXPECT_LT(ReadWhole(journalPath_).size(), first.size() + 3 * 200)
      << "each entry holds its record, not the log";

  ASSERT_EQ(SaveUninstallLog(&log), kLogOk);
  EXPECT_FALSE(FileExists(journalPath_));
  EXPECT_FALSE(FileExists(UninstallLogTemporaryPath(logPath_)));
  ReleaseUninstallLog(&log);
  const std::string saved = ReadWhole(logPath_);
  EXPECT_NE(saved, before);
  EXPECT_NE(saved.find("c.dll"), std::string::npos) << saved;
}

// A run that ends without its save leaves the journal; the next opener folds it in, and the
// log then holds every checkpoint's records, as if each had replaced the log.
TEST_F(JournalTest, TheNextOpenerFoldsAJournalLeftBehind) {
  std::string replaced;
  {
    ConfigPackage package(u"a2", u"auralis", u"Auralis 2");
    UninstallLog log;
    Open(package, &log);
    AddFile(&log, u"C:\\A2\\a.dll");
    ASSERT_EQ(CheckpointUninstallLog(&log), kLogOk);
    AddFile(&log, u"C:\\A2\\b.dll");
    ASSERT_EQ(CheckpointUninstallLog(&log), kLogOk);
    AddFile(&log, u"C:\\A2\\never-saved.dll");
    replaced = Text(log.saved);
    ReleaseUninstallLog(&log);  // ended here: no save
  }
  ConfigPackage other(u"b", u"other", u"Other");
  UninstallLog log;
  Open(other, &log);
  EXPECT_FALSE(FileExists(journalPath_));
  ReleaseUninstallLog(&log);
  const std::string folded = ReadWhole(logPath_);
  EXPECT_EQ(folded, replaced) << "the fold gives the text of the last checkpoint";
  EXPECT_NE(folded.find("b.dll"), std::string::npos);
  EXPECT_EQ(folded.find("never-saved"), std::string::npos);
}

// A journal past its length replaces the log and starts again, so a fold never has more to do
// than about one save; a stale journal (one that edits another text) is deleted by the fold and
// the log kept.
TEST_F(JournalTest, ALongJournalIsFoldedByTheRunAndAStaleOneIsDropped) {
  ConfigPackage package(u"a2", u"auralis", u"Auralis 2");
  UninstallLog log;
  Open(package, &log);
  int replacedAt = -1;
  for (int i = 0; i < 1100 && replacedAt < 0; ++i) {
    AddFile(&log, WideString::Formatted(u"C:\\A2\\file%04d.dll", i).Data());
    ASSERT_EQ(CheckpointUninstallLog(&log), kLogOk);
    if (log.journalEntries == 0) replacedAt = i;
  }
  ASSERT_GE(replacedAt, 0) << "the journal was never folded by the run";
  EXPECT_FALSE(FileExists(journalPath_));
  ReleaseUninstallLog(&log);
  const std::string log1 = ReadWhole(logPath_);
  EXPECT_NE(log1.find(Utf8FromWide(Std(WideString::Formatted(u"file%04d.dll", replacedAt)))),
            std::string::npos);

  // A journal of another log (the log was replaced, the journal's deletion lost).
  std::vector<size_t> ends;
  ASSERT_TRUE(WriteWhole(journalPath_, JournalOf({kTexts[1], kTexts[2]}, &ends)));
  EXPECT_EQ(FoldLogJournal(logPath_), kFoldStaleRemoved);
  EXPECT_FALSE(FileExists(journalPath_));
  EXPECT_EQ(ReadWhole(logPath_), log1);
  EXPECT_EQ(FoldLogJournal(logPath_), kFoldNothing);
}

}  // namespace
