#include <gtest/gtest.h>
#include <windows.h>

#include "executor_test_support.h"
#include "installer/package_install.h"

namespace {

class Log : public ExecutorTest {
 protected:
  void Install(const char* id) {
    NarrowStringList none;
    InstallSelection(NarrowString(id), none, nullptr);
  }
};

}  // namespace

TEST_F(Log, SharedFileIsCountedOncePerPackage) {
  Pack(R"(<InstallerConfig>
    <package ID="P1" name="one"><file dest="$(s)\lib\s.dll" source="s" shared="true"/>
      <file dest="$(s)\own1.txt" source="s"/></package>
    <package ID="P2" friendly_name="Two" name="two"><file dest="$(s)\lib\s.dll" source="s" shared="yes"/></package>
  </InstallerConfig>)",
       {{"s", "shared bytes"}});
  Install("P1");
  Install("P2");
  EXPECT_EQ(Shared(), (std::vector<std::string>{"$\\lib\\s.dll 2"}));
  Install("P1");
  Install("P2");
  EXPECT_EQ(Shared(), (std::vector<std::string>{"$\\lib\\s.dll 2"})) << "re-installs add no count";
  EXPECT_EQ(Records("P1"), (std::vector<std::string>{"file $\\lib\\s.dll", "dir $\\lib", "file $\\own1.txt"}));
  EXPECT_EQ(Records("P2"), (std::vector<std::string>{"file $\\lib\\s.dll"}));
  EXPECT_EQ(PackageCount(), 2);
  EXPECT_EQ(ReadWholeFile(At(L"lib\\s.dll")), "shared bytes");
}

TEST_F(Log, NewSharedFileAfterARecordedOneIsCounted) {
  Pack(R"(<InstallerConfig>
    <package ID="P1"><file dest="$(s)\a.dll" source="e" shared="true"/></package>
    <package ID="P2"><file dest="$(s)\b.dll" source="e" shared="true"/></package>
  </InstallerConfig>)",
       {{"e", "x"}});
  Install("P1");
  Install("P2");
  // A newer P1 also ships b.dll, after the file it already recorded.
  Pack(R"(<InstallerConfig>
    <package ID="P1"><file dest="$(s)\a.dll" source="e" shared="true"/>
      <file dest="$(s)\b.dll" source="e" shared="true"/></package>
  </InstallerConfig>)",
       {{"e", "x"}});
  Install("P1");
  EXPECT_EQ(Shared(), (std::vector<std::string>{"$\\a.dll 1", "$\\b.dll 2"}));
  EXPECT_EQ(Records("P1"), (std::vector<std::string>{"file $\\a.dll", "file $\\b.dll"}));
}

TEST_F(Log, FileRecordStaysWhenTheEntryCannotBeWritten) {
  Pack(R"(<InstallerConfig><package ID="P">
      <file dest="$(s)\missing.txt" source="no such entry" shared="true"/>
      <file dest="$(s)\busy\held.txt" source="e"/>
    </package></InstallerConfig>)",
       {{"e", "new"}});
  ASSERT_TRUE(CreateDirectoryW(At(L"busy").c_str(), nullptr));
  ASSERT_TRUE(WriteWholeFile(At(L"busy\\held.txt"), "old"));
  HANDLE held = CreateFileW(At(L"busy\\held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Install("P");
  CloseHandle(held);
  EXPECT_FALSE(Exists(At(L"missing.txt")));
  EXPECT_EQ(ReadWholeFile(At(L"busy\\held.txt")), "old");
  // held.txt was there before (and still holds its old bytes): the uninstall leaves it.
  EXPECT_EQ(Records("P"), (std::vector<std::string>{"file $\\missing.txt",
                                                     "file $\\busy\\held.txt existed=true"}));
  EXPECT_EQ(Shared(), (std::vector<std::string>{"$\\missing.txt 1"}));
}

TEST_F(Log, UnreadableLogIsLeftAloneWhileActionsRun) {
  Pack(R"(<InstallerConfig><package ID="P">
      <mkdir dest="$(s)\d"/><file dest="$(s)\f.txt" source="e" shared="true"/>
    </package></InstallerConfig>)",
       {{"e", "x"}});
  const std::string broken = "<UninstallLog><packages>";
  WriteLog(broken);
  Install("P");
  EXPECT_TRUE(Exists(At(L"d")));
  EXPECT_EQ(ReadWholeFile(At(L"f.txt")), "x");
  EXPECT_EQ(LogBytes(), broken);
}
