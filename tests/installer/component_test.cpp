#include <gtest/gtest.h>
#include <windows.h>

#include "executor_test_support.h"
#include "installer/package_install.h"

namespace {

class Component : public ExecutorTest {
 protected:
  void Install(const char* id) {
    NarrowStringList none;
    InstallSelection(NarrowString(id), none, nullptr);
  }
  // True when the configuration file in directory names the library (the runtime writes
  // the library's path as the first field of its line).
  bool Registered(const std::wstring& directory, const std::wstring& library) {
    const std::string conf = ReadWholeFile(directory + L"\\ixalib.conf");
    const NarrowString name = Narrow(library);
    return conf != "<missing>" && conf.find(name.Data()) != std::string::npos;
  }
};

// The log without the registration marks: " IxaRegister" and " ixa_dir" with their values.
std::string WithoutMarks(std::string log) {
  for (const std::string mark : {" IxaRegister=\"", " ixa_dir=\""})
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark))
      log.erase(at, log.find('"', at + mark.size()) + 1 - at);
  return log;
}

}  // namespace

TEST_F(Component, FirstRegistrationIsMarkedAndAReinstallDoesNotMarkAgain) {
  const std::string library = ComponentLibraryBytes();
  ASSERT_FALSE(library.empty());
  Pack(R"(<InstallerConfig><package ID="P" ixa_model="private" ixa_dir="$(s)\comp">
      <mkdir dest="$(s)\comp"/>
      <file dest="$(s)\bin\comp.dll" source="comp.dll" ixareg="true"/>
      <file dest="$(s)\bin\plain.dll" source="comp.dll"/>
    </package></InstallerConfig>)",
       {{"comp.dll", library}});
  Install("P");
  EXPECT_TRUE(Registered(At(L"comp"), At(L"bin\\comp.dll")));
  EXPECT_FALSE(Registered(At(L"comp"), At(L"bin\\plain.dll")));
  EXPECT_EQ(Records("P"), (std::vector<std::string>{"mkdir $\\comp confirm=",
                                                     "file $\\bin\\comp.dll IxaRegister=true ixa_dir=$\\comp",
                                                     "dir $\\bin",
                                                     "file $\\bin\\plain.dll"}));
  EXPECT_TRUE(gMessages.empty());

  // Without the mark on record, a re-install registers again but leaves the record alone.
  WriteLog(WithoutMarks(LogBytes()));
  DeleteFileW(At(L"comp\\ixalib.conf").c_str());
  Install("P");
  EXPECT_TRUE(Registered(At(L"comp"), At(L"bin\\comp.dll")));
  EXPECT_EQ(Records("P"), (std::vector<std::string>{"mkdir $\\comp confirm=", "file $\\bin\\comp.dll",
                                                     "dir $\\bin", "file $\\bin\\plain.dll",
                                                     "mkdir $\\comp confirm="}));
}

TEST_F(Component, UndefinedPrivateDirectoryFallsBackToTheInstallDirectory) {
  const std::string library = ComponentLibraryBytes();
  ASSERT_FALSE(library.empty());
  Pack(R"(<InstallerConfig><package ID="P" ixa_model="private" ixa_dir="$(undefined)\comp">
      <mkdir dest="$(s)\instdir"/>
      <file dest="$(s)\comp.dll" source="comp.dll" ixareg="true"/>
    </package></InstallerConfig>)",
       {{"comp.dll", library}});
  Install("P");
  EXPECT_TRUE(Registered(At(L"instdir"), At(L"comp.dll")));
  EXPECT_EQ(Records("P"), (std::vector<std::string>{"mkdir $\\instdir confirm=",
                                                     "file $\\comp.dll IxaRegister=true ixa_dir=$\\instdir"}))
      << "the uninstaller looks for the registration where it went";
}

TEST_F(Component, RefusedRegistrationIsReportedAndNotMarked) {
  Pack(R"(<InstallerConfig><package ID="P" ixa_model="private" ixa_dir="$(s)\comp">
      <file dest="$(s)\not-a-library.dll" source="e" ixareg="true"/>
    </package></InstallerConfig>)",
       {{"e", "plain text"}});
  Install("P");
  EXPECT_EQ(gMessages, (std::vector<std::string>{"Error|Registration Failed for \"" +
                                                 Scratch("@S@\\not-a-library.dll") + "\""}));
  EXPECT_EQ(Records("P"), (std::vector<std::string>{"file $\\not-a-library.dll"}));
}
