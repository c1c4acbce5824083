#include "installer/payload_program.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/payload.h"
#include "payload/payload_test_support.h"
#include "system/process.h"
#include "system/scratch_directory.h"

namespace {

// A payload that carries the helper program, accepted from a packed file.
class PayloadProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring stub = scratch_.At(L"stub.bin");
    const std::wstring packed = scratch_.At(L"setup.exe");
    ASSERT_TRUE(WriteWholeFile(stub, "MZ"));
    const std::string helper = ReadWholeFile(HelperProgramPath());
    ASSERT_NE(helper, "<missing>");
    std::string error;
    ASSERT_TRUE(BuildPackedFile(stub, packed, {{"helper.exe", helper}, {"second.exe", helper}}, &error)) << error;
    ASSERT_TRUE(AcceptPayloadFile(Wide(packed)));
    extraction_ = scratch_.At(L"temp dir");
    ASSERT_TRUE(CreateDirectoryW(extraction_.c_str(), nullptr));
  }
  void TearDown() override {
    SetExtractionDirectory(NarrowString());
    SetPayloadProgramWaitLimit(kProgramWaitLimitMs);
    ReleasePayload();
  }

  ScratchDirectory scratch_;
  std::wstring extraction_;
};

}  // namespace

TEST_F(PayloadProgram, RefusesWithoutExtractionDirectory) {
  EXPECT_TRUE(ExtractionDirectory().IsNull());
  EXPECT_FALSE(RunPayloadProgram(NarrowString("helper.exe"), NarrowString(" sleep 0"), true));
}

TEST_F(PayloadProgram, RunsFromADirectoryWithBlanksWithItsArgumentsIntact) {
  SetExtractionDirectory(Narrow(extraction_));
  const std::wstring report = scratch_.At(L"report.txt");
  const NarrowString options = Narrow(L" echo \"" + report + L"\" plain \"two words\"");
  ASSERT_TRUE(RunPayloadProgram(NarrowString("helper.exe"), options, true));
  const std::wstring program = extraction_ + L"\\helper.exe";
  EXPECT_EQ(ReadWholeFile(report), std::string(Narrow(program).Data()) + "\nplain\ntwo words\n");
  EXPECT_TRUE(Exists(program)) << "the extracted program stays";
}

TEST_F(PayloadProgram, WithoutWaitReturnsOnceStarted) {
  SetExtractionDirectory(Narrow(extraction_));
  const std::wstring report = scratch_.At(L"report.txt");
  ASSERT_TRUE(RunPayloadProgram(NarrowString("helper.exe"),
                                Narrow(L" echo \"" + report + L"\" done"), false));
  // The program runs on by itself; wait until it has written its report.
  for (int i = 0; i < 200 && ReadWholeFile(report).find("done") == std::string::npos; ++i) Sleep(50);
  EXPECT_NE(ReadWholeFile(report).find("done\n"), std::string::npos);
}

TEST_F(PayloadProgram, MissingEntryStartsNothing) {
  SetExtractionDirectory(Narrow(extraction_));
  EXPECT_FALSE(RunPayloadProgram(NarrowString("absent.exe"), NarrowString(" sleep 0"), true));
  EXPECT_FALSE(Exists(extraction_ + L"\\absent.exe"));
}

TEST_F(PayloadProgram, ProgramRunningPastTheLimitIsTerminated) {
  SetExtractionDirectory(Narrow(extraction_));
  EXPECT_EQ(SetPayloadProgramWaitLimit(500), kProgramWaitLimitMs);
  EXPECT_FALSE(RunPayloadProgram(NarrowString("helper.exe"), NarrowString(" sleep 120000"), true));
  // Another entry, so that the terminated program's file need not be free yet.
  EXPECT_TRUE(RunPayloadProgram(NarrowString("second.exe"), NarrowString(" sleep 0"), true))
      << "a program that ends in time";
}
