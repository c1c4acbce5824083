#include "installer/extract_entry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/services/services.h"
#include "installer/path_variables.h"
#include "installer/payload.h"
#include "payload_test_support.h"
#include "support/folder_names.h"
#include "support/scratch_directory.h"
#include "system/file_stream.h"

namespace {

const std::vector<ZipFixtureEntry> kPayload = {
    {"files/readme.txt", "read me\r\n"},
    {"empty.txt", ""},
};

// A payload accepted from a packed file, an XML document for the log element, and the path
// variable "instdir" naming a scratch directory.
class ExtractEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(AcceptPackedPayload(scratch_.path(), kPayload, &error)) << error;
    void* out = nullptr;
    ASSERT_EQ(CreateXmlDocumentObject(nullptr, kXmlDocumentInterface, &out), 0);
    document_ = static_cast<IXmlDocument*>(out);
    IXmlElement* root = document_->GetRoot();
    log_ = root->AppendChild("package");
    root->Release();
    ClearPathVariables();
    SetPathVariable(NarrowString("instdir"), Wide(scratch_.path()));
  }
  void TearDown() override {
    if (log_) log_->Release();
    if (document_) document_->Release();
    ReleasePayload();
    ClearPathVariables();
  }

 public:
  // The "path" attributes of the log's "dir" records, in order.
  std::vector<std::wstring> Recorded() {
    std::vector<std::wstring> paths;
    for (int32_t i = 0; i < log_->CountChildren("dir"); ++i) {
      IXmlElement* dir = log_->GetChild("dir", i);
      WideString path;
      dir->GetAttribute("path", &path);
      paths.push_back(Std(path));
      dir->Release();
    }
    return paths;
  }

 protected:
  ScratchDirectory scratch_;
  IXmlDocument* document_ = nullptr;
  IXmlElement* log_ = nullptr;
};

}  // namespace

TEST_F(ExtractEntry, RecordsEveryCreatedLevelDeepestFirst) {
  ASSERT_TRUE(CreateDirectoryW(scratch_.At(L"app").c_str(), nullptr));
  ASSERT_TRUE(ExtractEntryToFile(WideString(u"$(instdir)/app/docs/en/manual/readme.txt"),
                                 u"files/readme.txt", log_));
  EXPECT_EQ(ReadWholeFile(scratch_.At(L"app\\docs\\en\\manual\\readme.txt")), "read me\r\n");
  const std::vector<std::wstring> expected = {scratch_.At(L"app\\docs\\en\\manual"),
                                              scratch_.At(L"app\\docs\\en"), scratch_.At(L"app\\docs")};
  EXPECT_EQ(Recorded(), expected) << "the existing app directory is not recorded";

  ASSERT_TRUE(ExtractEntryToFile(WideString(u"$(instdir)\\app\\docs\\en\\manual\\again.txt"),
                                 u"files/readme.txt", log_));
  EXPECT_EQ(Recorded(), expected) << "nothing new was created";
}

TEST_F(ExtractEntry, ReplacesAnExistingFileWithoutLogElement) {
  const std::wstring target = scratch_.At(L"readme.txt");
  ASSERT_TRUE(WriteWholeFile(target, "an older and longer content"));
  ASSERT_TRUE(ExtractEntryToFile(Wide(target), u"files/readme.txt", nullptr));
  EXPECT_EQ(ReadWholeFile(target), "read me\r\n");
}

TEST_F(ExtractEntry, FailuresCreateNothing) {
  struct Case {
    const char* what;
    const char16_t* destination;
    const char16_t* entry;
  } cases[] = {
      {"empty entry", u"$(instdir)\\new\\empty.txt", u"empty.txt"},
      {"missing entry", u"$(instdir)\\new\\missing.txt", u"missing.txt"},
      {"entry name in other letter case", u"$(instdir)\\new\\readme.txt", u"FILES/README.TXT"},
      {"unknown variable", u"$(nowhere)\\new\\readme.txt", u"files/readme.txt"},
      {"unclosed reference", u"$(instdir\\new\\readme.txt", u"files/readme.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ExtractEntryToFile(WideString(c.destination), c.entry, log_));
    EXPECT_FALSE(Exists(scratch_.At(L"new")));
    EXPECT_TRUE(Recorded().empty());
  }
}

TEST_F(ExtractEntry, WithoutPayloadArchiveNothingIsWritten) {
  ReleasePayload();
  EXPECT_FALSE(ExtractEntryToFile(Wide(scratch_.At(L"x\\readme.txt")), u"files/readme.txt", log_));
  EXPECT_FALSE(Exists(scratch_.At(L"x")));
}

TEST_F(ExtractEntry, DestinationThatIsADirectoryFails) {
  ASSERT_TRUE(CreateDirectoryW(scratch_.At(L"taken").c_str(), nullptr));
  EXPECT_FALSE(ExtractEntryToFile(Wide(scratch_.At(L"taken")), u"files/readme.txt", log_));
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(ExtractEntry, AWriteCutShortByAFullDiskLeavesNoFile) {
  // The entry is 9 bytes; a disk with room for fewer fails the write part way.
  struct Case {
    const char* what;
    int64_t room;
    bool existed;
    bool written;
  } cases[] = {
      {"no room, new file", 0, false, false},
      {"room for part, new file", 4, false, false},
      {"room for part, replacing a file", 4, true, false},
      {"room for exactly the entry", 9, true, true},
  };
  const std::wstring target = scratch_.At(L"full\\readme.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.existed) {
      ASSERT_TRUE(WriteWholeFile(target, "an older content"));
    }
    SetFileWriteLimit(c.room);
    const bool result =
        ExtractEntryToFile(WideString(u"$(instdir)\\full\\readme.txt"), u"files/readme.txt", log_);
    SetFileWriteLimit(-1);
    EXPECT_EQ(result, c.written);
    if (c.written) {
      EXPECT_EQ(ReadWholeFile(target), "read me\r\n");
    } else {
      EXPECT_FALSE(Exists(target)) << "a cut file would look installed";
    }
    EXPECT_TRUE(Exists(scratch_.At(L"full")));
  }
  const std::vector<std::wstring> expected = {scratch_.At(L"full")};
  EXPECT_EQ(Recorded(), expected) << "the directory made for the file stays recorded";
}

// What the log held, and which folders existed, each time the log was to be saved.
struct SaveProbe {
  ExtractEntry* test;
  std::wstring folder;
  std::vector<std::vector<std::wstring>> recordsAtSave;
  std::vector<bool> folderAtSave;
};

TEST_F(ExtractEntry, NewFoldersAreInTheSavedLogBeforeTheyAreMade) {
  SaveProbe probe{this, scratch_.At(L"app"), {}, {}};
  const LogSaveCall save = {[](void* context) {
                              SaveProbe* p = static_cast<SaveProbe*>(context);
                              p->recordsAtSave.push_back(p->test->Recorded());
                              p->folderAtSave.push_back(Exists(p->folder));
                            },
                            &probe};
  ASSERT_TRUE(ExtractEntryToFile(WideString(u"$(instdir)\\app\\docs\\readme.txt"),
                                 u"files/readme.txt", log_, save));
  const std::vector<std::wstring> expected = {scratch_.At(L"app\\docs"), scratch_.At(L"app")};
  ASSERT_EQ(probe.recordsAtSave.size(), 1u);
  EXPECT_EQ(probe.recordsAtSave[0], expected);
  EXPECT_FALSE(probe.folderAtSave[0]) << "saved before the folder exists";
  EXPECT_EQ(Recorded(), expected);

  // Existing folders need no save.
  ASSERT_TRUE(ExtractEntryToFile(WideString(u"$(instdir)\\app\\docs\\again.txt"),
                                 u"files/readme.txt", log_, save));
  EXPECT_EQ(probe.recordsAtSave.size(), 1u);

  // A file in the way: the folders cannot be made, and their records are taken back.
  ASSERT_TRUE(WriteWholeFile(scratch_.At(L"blocker"), "a file"));
  EXPECT_FALSE(ExtractEntryToFile(WideString(u"$(instdir)\\blocker\\sub\\readme.txt"),
                                  u"files/readme.txt", log_, save));
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(ExtractEntry, LevelsMadeBeforeADeeperOneFailedStayRecorded) {
  // The last level cannot be made: the two above it are made first and stay on disk, so their
  // records must stay too; the one that failed is not recorded.
  const std::wstring made = scratch_.At(L"made\\deeper");
  const std::wstring bad = UnmakeableFolderName(made);
  const WideString destination = Wide(made + L"\\" + bad + L"\\readme.txt");
  int saves = 0;
  const LogSaveCall save = {[](void* context) { ++*static_cast<int*>(context); }, &saves};
  EXPECT_FALSE(ExtractEntryToFile(destination, u"files/readme.txt", log_, save));
  EXPECT_TRUE(Exists(made));
  EXPECT_FALSE(Exists(made + L"\\" + bad));
  const std::vector<std::wstring> expected = {made, scratch_.At(L"made")};
  EXPECT_EQ(Recorded(), expected);
  EXPECT_EQ(saves, 1) << "saved once, before any level was made";

  // Placed again once the name is fixed: only the new level is recorded.
  ASSERT_TRUE(ExtractEntryToFile(Wide(made + L"\\good\\readme.txt"), u"files/readme.txt", log_));
  const std::vector<std::wstring> after = {made, scratch_.At(L"made"), made + L"\\good"};
  EXPECT_EQ(Recorded(), after);
}
