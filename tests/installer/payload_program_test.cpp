#include "installer/payload_program.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "installer/payload.h"
#include "payload_test_support.h"
#include "support/folder_names.h"
#include "support/scratch_directory.h"
#include "system/process.h"

namespace {

// A payload that carries the helper program, accepted from a packed file.
class PayloadProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string helper = ReadWholeFile(HelperProgramPath());
    ASSERT_NE(helper, "<missing>");
    std::string error;
    ASSERT_TRUE(AcceptPackedPayload(scratch_.path(),
                                    {{"helper.exe", helper}, {"second.exe", helper}}, &error))
        << error;
    extraction_ = scratch_.At(L"temp dir");
    ASSERT_TRUE(CreateDirectoryW(extraction_.c_str(), nullptr));
  }
  void TearDown() override {
    SetExtractionDirectory(WideString());
    SetPayloadProgramWaitLimit(kProgramWaitLimitMs);
    ReleasePayload();
  }

  ScratchDirectory scratch_;
  std::wstring extraction_;
};

}  // namespace

TEST_F(PayloadProgram, RefusesWithoutExtractionDirectory) {
  EXPECT_TRUE(ExtractionDirectory().IsNull());
  EXPECT_FALSE(RunPayloadProgram(WideString(u"helper.exe"), WideString(u" sleep 0"), true));
}

TEST_F(PayloadProgram, RunsFromADirectoryWithBlanksWithItsArgumentsIntact) {
  SetExtractionDirectory(Wide(extraction_));
  const std::wstring report = scratch_.At(L"report.txt");
  const WideString options = Wide(L" echo \"" + report + L"\" plain \"two words\"");
  ASSERT_TRUE(RunPayloadProgram(WideString(u"helper.exe"), options, true));
  const std::wstring program = extraction_ + L"\\helper.exe";
  EXPECT_EQ(ReadWholeFile(report), std::string(Narrow(program).Data()) + "\nplain\ntwo words\n");
  EXPECT_TRUE(Exists(program)) << "the extracted program stays";
}

TEST_F(PayloadProgram, WithoutWaitReturnsOnceStarted) {
  SetExtractionDirectory(Wide(extraction_));
  const std::wstring report = scratch_.At(L"report.txt");
  ASSERT_TRUE(
      RunPayloadProgram(WideString(u"helper.exe"), Wide(L" echo \"" + report + L"\" done"), false));
  // The program runs on by itself; wait until it has written its report.
  for (int i = 0; i < 200 && ReadWholeFile(report).find("done") == std::string::npos; ++i) Sleep(50);
  EXPECT_NE(ReadWholeFile(report).find("done\n"), std::string::npos);
}

TEST_F(PayloadProgram, MissingEntryStartsNothing) {
  SetExtractionDirectory(Wide(extraction_));
  EXPECT_FALSE(RunPayloadProgram(WideString(u"absent.exe"), WideString(u" sleep 0"), true));
  EXPECT_FALSE(Exists(extraction_ + L"\\absent.exe"));
}

TEST_F(PayloadProgram, ProgramRunningPastTheLimitIsTerminated) {
  SetExtractionDirectory(Wide(extraction_));
  EXPECT_EQ(SetPayloadProgramWaitLimit(500), kProgramWaitLimitMs);
  EXPECT_FALSE(RunPayloadProgram(WideString(u"helper.exe"), WideString(u" sleep 120000"), true));
  // Another entry, so that the terminated program's file need not be free yet.
  EXPECT_TRUE(RunPayloadProgram(WideString(u"second.exe"), WideString(u" sleep 0"), true))
      << "a program that ends in time";
}

// An extraction directory whose name lies beyond Latin-1, as the engine's temporary directory
// has for every user whose account name does (skipped where the family cannot name it).
class PayloadProgramInFolder : public PayloadProgram,
                               public ::testing::WithParamInterface<std::wstring> {};

TEST_P(PayloadProgramInFolder, IsWrittenAndRunThere) {
  if (!FamilyCanName(GetParam()))
    GTEST_SKIP() << "the 9x family cannot name this folder in its code page";
  NamedTestFolder folder(L"payload_program", GetParam());
  ASSERT_FALSE(folder.path().empty());
  SetExtractionDirectory(Wide(folder.path()));
  const std::wstring report = scratch_.At(L"report.txt");
  ASSERT_TRUE(
      RunPayloadProgram(WideString(u"helper.exe"), Wide(L" echo \"" + report + L"\" ran"), true));
  EXPECT_TRUE(Exists(folder.At(L"helper.exe")));
  const std::string lines = ReadWholeFile(report);
  EXPECT_NE(lines.find("\nran\n"), std::string::npos) << lines;
}

INSTANTIATE_TEST_SUITE_P(International, PayloadProgramInFolder,
                         ::testing::ValuesIn(InternationalFolderNames()));

// The entry exists under each name, so only the name's form can keep it from being written.
TEST_F(PayloadProgram, NamesThatLeaveTheExtractionDirectoryWriteAndRunNothing) {
  const std::string helper = ReadWholeFile(HelperProgramPath());
  std::string error;
  ReleasePayload();
  ASSERT_TRUE(AcceptPackedPayload(scratch_.path(),
                                  {{"../climbed.exe", helper},
                                   {"sub/../../climbed2.exe", helper},
                                   {"C:climbed3.exe", helper}},
                                  &error))
      << error;
  SetExtractionDirectory(Wide(extraction_));
  const std::wstring report = scratch_.At(L"report.txt");
  const WideString options = Wide(L" echo \"" + report + L"\" ran");
  for (const char16_t* name : {u"..\\climbed.exe", u"../climbed.exe", u"sub\\..\\..\\climbed2.exe",
                               u"C:climbed3.exe"}) {
    EXPECT_FALSE(RunPayloadProgram(WideString(name), options, true));
  }
  EXPECT_FALSE(Exists(scratch_.At(L"climbed.exe")));
  EXPECT_FALSE(Exists(scratch_.At(L"climbed2.exe")));
  EXPECT_FALSE(Exists(report));
}
