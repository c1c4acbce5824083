#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "system/shortcut.h"
#include "system_services/scratch_directory.h"

namespace {

// The shell link header keeps its link flags at offset 0x14; these two say whether the file
// holds a description ("name") and a working directory.
constexpr uint32_t kHasName = 0x4;
constexpr uint32_t kHasWorkingDir = 0x10;

uint32_t LinkFlags(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  uint32_t flags = 0xffffffff;
  if (bytes.size() >= 0x18) std::memcpy(&flags, bytes.data() + 0x14, sizeof flags);
  return flags;
}

class Shortcut : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    target_ = NarrowString((TestProgramDirectory() + "\\system_services_child.exe").c_str());
  }
  void TearDown() override { CoUninitialize(); }

  ScratchDirectory scratch_{"pathvars links"};
  NarrowString target_;
};

}  // namespace

TEST_F(Shortcut, RoundTripsTargetDescriptionAndWorkingDirectory) {
  const std::string link = scratch_.File("Child.lnk");
  const NarrowString workDir(scratch_.path().c_str());
  ASSERT_TRUE(CreateShortcut(target_, NarrowString(link.c_str()), NarrowString("Runs the child"),
                             workDir));
  ShortcutFields fields;
  ASSERT_TRUE(ReadShortcut(NarrowString(link.c_str()), &fields));
  EXPECT_STREQ(fields.target.Data(), target_.Data());
  EXPECT_STREQ(fields.description.Data(), "Runs the child");
  EXPECT_STREQ(fields.workingDirectory.Data(), workDir.Data());
  EXPECT_EQ(LinkFlags(link) & (kHasName | kHasWorkingDir), kHasName | kHasWorkingDir);
}

TEST_F(Shortcut, NullDescriptionAndDirectoryStayUnset) {
  const std::string link = scratch_.File("Bare.lnk");
  ASSERT_TRUE(CreateShortcut(target_, NarrowString(link.c_str()), NarrowString(), NarrowString()));
  ShortcutFields fields;
  ASSERT_TRUE(ReadShortcut(NarrowString(link.c_str()), &fields));
  EXPECT_STREQ(fields.target.Data(), target_.Data());
  EXPECT_STREQ(fields.description.Data(), "");
  EXPECT_STREQ(fields.workingDirectory.Data(), "");
  EXPECT_EQ(LinkFlags(link) & (kHasName | kHasWorkingDir), 0u);
}

TEST_F(Shortcut, FailuresAreReportedAndLeaveTheFieldsUntouched) {
  const std::string missingDir = scratch_.path() + "\\no such dir\\X.lnk";
  EXPECT_FALSE(CreateShortcut(target_, NarrowString(missingDir.c_str()), NarrowString("d"),
                              NarrowString()));
  ShortcutFields fields;
  fields.description = NarrowString("before");
  EXPECT_FALSE(ReadShortcut(NarrowString(missingDir.c_str()), &fields));
  EXPECT_STREQ(fields.description.Data(), "before");
}
