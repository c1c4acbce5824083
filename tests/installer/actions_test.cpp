#include <gtest/gtest.h>
#include <windows.h>

#include "executor_test_support.h"
#include "installer/package_install.h"
#include "support/folder_names.h"
#include "support/text.h"

namespace {

class Actions : public ExecutorTest {
 protected:
  void Install(const char* id) {
    NarrowStringList none;
    InstallSelection(NarrowString(id), none, RecordProgress);
  }
};

}  // namespace

TEST_F(Actions, KindsRunInTheirFixedOrderWhateverTheDocumentOrder) {
  // The child program notes whether the file placed by the "file" element exists yet; the old
  // copy is deleted first, so only a run before the "file" kind sees none.
  Pack(R"(<InstallerConfig>
    <package ID="P" name="p">
      <font dest="$(s)\fonts\f.ttf" source="f.ttf" description="F"/>
      <file dest="$(s)\app\a.txt" source="a"/>
      <runprocess application="child.exe" options=' "@S@\marker" "@S@\app\a.txt"' wait="true"/>
      <mkdir dest="$(s)\made"/>
      <delete dest="$(s)\app\a.txt"/>
      <include package="Q"/>
    </package>
    <package ID="Q" name="q"><mkdir dest="$(s)\q"/></package>
  </InstallerConfig>)",
       {{"a", "new"}, {"f.ttf", "font bytes"}, {"child.exe", ChildProgramBytes()}});
  ASSERT_TRUE(CreateDirectoryW(At(L"app").c_str(), nullptr));
  ASSERT_TRUE(WriteWholeFile(At(L"app\\a.txt"), "old"));

  Install("P");
  EXPECT_EQ(ReadWholeFile(At(L"marker")), "absent");
  EXPECT_EQ(ReadWholeFile(At(L"app\\a.txt")), "new");
  EXPECT_EQ(ReadWholeFile(At(L"fonts\\f.ttf")), "font bytes");
  EXPECT_EQ(Records("P"), (std::vector<std::string>{"mkdir $\\q confirm=", "mkdir $\\made confirm=",
                                                     "file $\\app\\a.txt", "file $\\fonts\\f.ttf",
                                                     "dir $\\fonts"}));
  EXPECT_EQ(Shared(), (std::vector<std::string>{"$\\fonts\\f.ttf 1"})) << "fonts are always shared";
  EXPECT_EQ(gProgress, (std::vector<double>{0.0, 1.0, 1.0}));
  EXPECT_TRUE(gMessages.empty());
}

TEST_F(Actions, ProgressIsTheShareOfTheCurrentList) {
  struct Case {
    const char* what;
    const char* body;
    std::vector<double> expected;
  } cases[] = {
      {"three files", R"(<file dest="$(s)\1" source="e"/><file dest="$(s)\2" source="e"/>
                         <file dest="$(s)\3" source="e"/>)",
       {1.0 / 3, 2.0 / 3, 1.0}},
      {"empty and missing dest report nothing",
       R"(<file dest="" source="e"/><file source="e"/><file dest="$(s)\1" source="e"/>)", {1.0}},
      {"an undefined variable still reports", R"(<file dest="$(nope)\1" source="e"/>)", {1.0}},
      {"runprocess first, then the files start again",
       R"(<file dest="$(s)\1" source="e"/><file dest="$(s)\2" source="e"/>
          <runprocess application="missing.exe" error="e"/>)",
       {0.0, 1.0, 0.5, 1.0}},
      {"an included package counts its own list",
       R"(<include package="Q"/><file dest="$(s)\1" source="e"/>)", {0.5, 1.0, 1.0}},
      {"no reporting kinds", R"(<mkdir dest="$(s)\d"/><font dest="$(s)\f" source="e" description="d"/>)",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string index = std::string("<InstallerConfig><package ID=\"P\">") + c.body +
                              R"(</package><package ID="Q"><file dest="$(s)\q1" source="e"/>
                                 <file dest="$(s)\q2" source="e"/></package></InstallerConfig>)";
    Pack(index.c_str(), {{"e", "x"}});
    gProgress.clear();
    Install("P");
    EXPECT_EQ(gProgress, c.expected);
  }
}

TEST_F(Actions, FailedProgramShowsItsErrorTextAndTheNextOneRuns) {
  Pack(R"(<InstallerConfig><package ID="P">
      <runprocess application="$(nope)\child.exe" error="not shown"/>
      <runprocess application="missing.exe" options=" x" error="Could not run &quot;setup&quot;"/>
      <runprocess application="child.exe" options=' "@S@\marker"' wait="true" error="not shown"/>
      <runprocess application="..\child.exe" options=' "@S@\climbed"' error="Left its folder"/>
    </package></InstallerConfig>)",
       {{"child.exe", ChildProgramBytes()}, {"../child.exe", ChildProgramBytes()}});
  Install("P");
  EXPECT_EQ(gMessages, (std::vector<std::string>{"Error|Could not run \"setup\"",
                                                 "Error|Left its folder"}));
  EXPECT_TRUE(Exists(At(L"marker")));
  EXPECT_FALSE(Exists(At(L"climbed")));
  EXPECT_EQ(gProgress, (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
}

TEST_F(Actions, MkdirMakesParentsAndRecordsEveryRun) {
  Pack(R"xml(<InstallerConfig><package ID="P">
      <mkdir dest="$(s)\m\deep" confirm="true"/>
      <mkdir dest="$(s)"/>
      <mkdir dest="$(nope)\x" confirm="true"/>
    </package></InstallerConfig>)xml");
  Install("P");
  EXPECT_TRUE(Exists(At(L"m\\deep")));
  Install("P");
  // The parent made on the first run is recorded once; the second run made nothing.
  EXPECT_EQ(Records("P"), (std::vector<std::string>{"mkdir $\\m\\deep confirm=true", "dir $\\m",
                                                     "mkdir $ confirm=", "mkdir $\\m\\deep confirm=true",
                                                     "mkdir $ confirm="}));
}

TEST_F(Actions, MkdirRecordsEveryParentItMakesEvenWhenItsOwnLevelFails) {
  ASSERT_TRUE(CreateDirectoryW(At(L"old").c_str(), nullptr));
  const std::string bad = Narrow(UnmakeableFolderName(At(L"kept\\level"))).Data();
  const std::string config = R"(<InstallerConfig><package ID="P">
      <mkdir dest="$(s)\top\mid\leaf"/>
      <mkdir dest="$(s)\old\leaf"/>
      <mkdir dest="$(s)\tr\leaf\"/>
      <mkdir dest="$(s)\kept\level\)" + bad + R"("/>
    </package></InstallerConfig>)";
  Pack(config.c_str());
  Install("P");
  EXPECT_TRUE(Exists(At(L"top\\mid\\leaf")));
  EXPECT_TRUE(Exists(At(L"tr\\leaf")));
  EXPECT_TRUE(Exists(At(L"kept\\level")));
  EXPECT_EQ(Records("P"), (std::vector<std::string>{
                              "mkdir $\\top\\mid\\leaf confirm=", "dir $\\top\\mid", "dir $\\top",
                              "mkdir $\\old\\leaf confirm=",
                              "mkdir $\\tr\\leaf\\ confirm=", "dir $\\tr",
                              "mkdir $\\kept\\level\\" + bad + " confirm=", "dir $\\kept\\level",
                              "dir $\\kept"}))
      << "a folder that existed is not recorded; the folder itself is the mkdir record";
}

TEST_F(Actions, DeleteRemovesOnlyWhatItNamesAndIgnoresFailures) {
  Pack(R"(<InstallerConfig><package ID="P">
      <delete dest="$(s)/gone.txt"/>
      <delete dest="$(s)\never-there.txt"/>
      <delete dest="$(nope)\kept.txt"/>
      <delete dest="$(s)\dir"/>
      <mkdir dest="$(s)\after"/>
    </package></InstallerConfig>)");
  ASSERT_TRUE(WriteWholeFile(At(L"gone.txt"), "x"));
  ASSERT_TRUE(WriteWholeFile(At(L"kept.txt"), "x"));
  ASSERT_TRUE(CreateDirectoryW(At(L"dir").c_str(), nullptr));
  Install("P");
  EXPECT_FALSE(Exists(At(L"gone.txt")));
  EXPECT_TRUE(Exists(At(L"kept.txt")));
  EXPECT_TRUE(Exists(At(L"dir"))) << "a directory is no file to delete";
  EXPECT_TRUE(Exists(At(L"after"))) << "failed deletes do not stop the package";
  EXPECT_EQ(Records("P"), (std::vector<std::string>{"mkdir $\\after confirm="}));
}

// A file the install writes over was there before it: its record says so, and the uninstall
// leaves it. One a shared entry names was made by another package of ours, and one already
// recorded keeps its record as the first install wrote it.
TEST_F(Actions, FilesThatWereThereBeforeAreMarked) {
  Pack(R"(<InstallerConfig><package ID="P">
      <file source="e" dest="$(s)\old.txt"/>
      <file source="e" dest="$(s)\new.txt"/>
      <file source="e" dest="$(s)\shared.txt" shared="true"/>
      <font source="e" dest="$(s)\old.ttf" description="F"/>
    </package><package ID="Q">
      <file source="e" dest="$(s)\shared.txt" shared="true"/>
      <file source="e" dest="$(s)\new.txt"/>
    </package></InstallerConfig>)",
       {{"e", "x"}});
  ASSERT_TRUE(WriteWholeFile(At(L"old.txt"), "the user's"));
  ASSERT_TRUE(WriteWholeFile(At(L"old.ttf"), "the system's"));
  Install("P");
  const std::vector<std::string> first = {"file $\\old.txt existed=true", "file $\\new.txt",
                                          "file $\\shared.txt", "file $\\old.ttf existed=true"};
  EXPECT_EQ(Records("P"), first);
  ASSERT_TRUE(WriteWholeFile(At(L"shared.txt"), "x"));
  Install("P");
  EXPECT_EQ(Records("P"), first) << "a second install finds every record there";
  Install("Q");
  EXPECT_EQ(Records("Q"), (std::vector<std::string>{"file $\\shared.txt", "file $\\new.txt existed=true"}))
      << "the shared entry tells that a package of ours made shared.txt";
}

TEST_F(Actions, FontNeedsDestinationSourceAndDescription) {
  struct Case {
    const char* element;
    bool installs;
  } cases[] = {
      {R"(<font dest="$(s)\f.ttf" source="f.ttf"/>)", false},
      {R"(<font dest="$(s)\f.ttf" source="f.ttf" description=""/>)", false},
      {R"(<font dest="$(s)\f.ttf" description="F"/>)", false},
      {R"(<font source="f.ttf" description="F"/>)", false},
      {R"(<font dest="$(nope)\f.ttf" source="f.ttf" description="F"/>)", false},
      {R"(<font dest="$(s)\f.ttf" source="f.ttf" description="F"/>)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    WriteLog("");
    DeleteFileW(At(L"f.ttf").c_str());
    const std::string index =
        std::string(R"(<InstallerConfig><package ID="P"><mkdir dest="$(s)\d"/>)") + c.element +
        "</package></InstallerConfig>";
    Pack(index.c_str(), {{"f.ttf", "font bytes"}});
    Install("P");
    EXPECT_EQ(Exists(At(L"f.ttf")), c.installs);
    const std::vector<std::string> records = Records("P");
    EXPECT_EQ(records.size(), c.installs ? 2u : 1u);
    EXPECT_EQ(Shared().size(), c.installs ? 1u : 0u);
  }
}
