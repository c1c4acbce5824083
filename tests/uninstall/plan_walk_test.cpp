// The walk over the selected packages with a recording stand-in for the confirmation: plan
// lines, their order and quoting, reference counts and removals in the copy, the components to
// unregister, and the plan read back by the executing run's own walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/plan_fixture.h"
#include "plan_generation_support.h"
#include "runtime/held.h"
#include "uninstall/plan_commands.h"
#include "uninstall/plan_generation.h"

namespace {

// Records every directory asked about, with the quiet answer its record gives, and answers
// yes for the ones listed.
struct Confirmations {
  std::vector<std::string> asked;
  std::vector<bool> quietYes;
  std::vector<std::string> yes;
};

bool RecordAndAnswer(void* context, const WideString& directory, bool quietYes) {
  Confirmations* confirmations = static_cast<Confirmations*>(context);
  const std::string path = Text(directory);
  confirmations->asked.push_back(path);
  confirmations->quietYes.push_back(quietYes);
  for (const std::string& yes : confirmations->yes)
    if (yes == path) return true;
  return false;
}

class PlanWalk : public ::testing::Test {
 protected:
  // Replaces the document with one loaded from xml.
  void Load(const std::string& xml) {
    Drop();
    document_ = DocumentFrom(xml);
    ASSERT_NE(document_, nullptr) << xml;
    packages_ = LogList(document_, "packages");
    files_ = LogList(document_, "files");
    ASSERT_NE(packages_, nullptr);
    ASSERT_NE(files_, nullptr);
  }
  void TearDown() override { Drop(); }
  void Drop() {
    if (packages_) packages_->Release();
    if (files_) files_->Release();
    if (document_) document_->Release();
    packages_ = files_ = nullptr;
    document_ = nullptr;
  }

  // Walks the IDs with a fresh draft; returns the plan text.
  std::string Walk(std::initializer_list<const char16_t*> ids) {
    StringList list;
    for (const char16_t* id : ids) list.Add(WideString(id));
    draft_ = PlanDraft();
    const PlanWalkEffects effects = {&confirmations_, RecordAndAnswer, nullptr};
    WalkSelectedPackages(packages_, files_, list, effects, &draft_);
    return draft_.text.IsNull() ? std::string() : Text(draft_.text);
  }

  std::vector<std::string> Components() const {
    std::vector<std::string> paths;
    for (const WideString& path : draft_.components) paths.push_back(Text(path));
    return paths;
  }

  IXmlDocument* document_ = nullptr;
  IXmlElement* packages_ = nullptr;
  IXmlElement* files_ = nullptr;
  Confirmations confirmations_;
  PlanDraft draft_;
};

// A log with one package "p" holding records, and the shared list holding entries.
std::string OnePackageLog(const std::string& records, const std::string& entries = "") {
  return "<UninstallLog><packages><package name=\"P\" ID=\"p\">" + records +
         "</package></packages><files>" + entries + "</files></UninstallLog>";
}

TEST_F(PlanWalk, SharedFileAndValueGoWithTheirLastPackage) {
  Load(kTwoPackageLog);
  confirmations_.yes = {"C:\\Auralis\\library"};

  EXPECT_EQ(Walk({u"player"}), kPlayerPlan);
  EXPECT_EQ(Components(), std::vector<std::string>{"C:\\Auralis\\visual.dll"});
  EXPECT_EQ(ChildAttribute(files_, "file", 0, "RefCount"), "1") << "the shared file stays";
  EXPECT_EQ(ChildAttribute(files_, "WinRegister", 0, "RefCount"), "1") << "the shared value stays";
  EXPECT_EQ(packages_->CountChildren("package"), 1);
  EXPECT_EQ(ChildAttribute(packages_, "package", 0, "ID"), "skins");

  EXPECT_EQ(Walk({u"skins"}), kSkinsPlan);
  EXPECT_TRUE(Components().empty());
  EXPECT_EQ(files_->CountChildren(nullptr), 0) << "both shared entries are removed";
  EXPECT_EQ(packages_->CountChildren("package"), 0);
}

// Keys the install made: each goes with the last package that made or used it, after the value
// lines of every selected package and deepest first, so the key is empty by its turn. A record
// without a shared entry (a log edited by hand) still removes its key.
TEST_F(PlanWalk, KeysGoWithTheirLastUserAfterAllValueLinesDeepestFirst) {
  const std::string log =
      "<UninstallLog><packages>"
      "<package name=\"A\" ID=\"a\">"
      "<WinRegister root=\"HKCU\" dest=\"Software\\Auralis\\Player\" key=\"V\" created=\"true\" newvalue=\"true\"/>"
      "<regkey root=\"HKCU\" dest=\"Software\\Auralis\"/>"
      "<regkey root=\"HKCU\" dest=\"Software\\Auralis\\Player\"/>"
      "</package>"
      "<package name=\"B\" ID=\"b\">"
      "<WinRegister root=\"HKCU\" dest=\"Software\\Auralis\" key=\"W\" created=\"false\" newvalue=\"true\"/>"
      "<regkey root=\"HKEY_CURRENT_USER\" dest=\"software\\auralis\"/>"
      "<regkey root=\"HKLM\" dest=\"Software\\Orrery\"/>"
      "</package></packages><files>"
      "<regkey root=\"HKCU\" dest=\"Software\\Auralis\\Player\" RefCount=\"1\"/>"
      "<regkey root=\"HKCU\" dest=\"Software\\Auralis\" RefCount=\"2\"/>"
      "</files></UninstallLog>";
  const std::string aValue = "regdelete HKCU \"Software\\Auralis\\Player\" \"V\"\n";
  const std::string bValue = "regdelete HKCU \"Software\\Auralis\" \"W\"\n";

  Load(log);
  EXPECT_EQ(Walk({u"a"}), aValue + "regrd HKCU \"Software\\Auralis\\Player\"\n");
  EXPECT_EQ(ChildAttribute(files_, "regkey", 0, "RefCount"), "1") << "B still uses Auralis";
  EXPECT_EQ(Walk({u"b"}), bValue + "regrd HKEY_CURRENT_USER \"software\\auralis\"\n"
                                    "regrd HKLM \"Software\\Orrery\"\n");
  EXPECT_EQ(files_->CountChildren(nullptr), 0);

  Load(log);
  EXPECT_EQ(Walk({u"b", u"a"}), bValue + aValue +
                                    "regrd HKCU \"Software\\Auralis\\Player\"\n"
                                    "regrd HKLM \"Software\\Orrery\"\n"
                                    "regrd HKCU \"Software\\Auralis\"\n");
  EXPECT_EQ(files_->CountChildren(nullptr), 0);
}

TEST_F(PlanWalk, SelectionOrderRepeatsAndUnknownIds) {
  Load(kTwoPackageLog);
  confirmations_.yes = {"C:\\Auralis\\library"};
  // Skins first lowers the shared counts and writes nothing for them; player then removes the
  // shared items too. An ID matches only as written.
  EXPECT_EQ(Walk({u"nobody", u"skins", u"player", u"player", u"PLAYER"}),
            "del \"C:\\Auralis\\shared.dll\"\n"
            "del \"C:\\Auralis\\player.exe\"\n"
            "del \"C:\\Auralis\\visual.dll\"\n"
            "regdelete HKCU \"Software\\Auralis\" \"Shared\"\n"
            "regdelete HKLM \"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\auralis2.exe\" \"\"\n"
            "regrevert HKCU \"Software\\Auralis\" \"Volume\"\n"
            "regdelete HKCU \"Software\\Auralis\" \"Skin\"\n"
            "rd \"C:\\Auralis\\skins\"\n"
            "rd \"C:\\Auralis\"\n"
            "rmtree \"C:\\Auralis\\library\"\n");
  EXPECT_EQ(confirmations_.asked.size(), 1u) << "a repeated ID finds nothing the second time";
  EXPECT_EQ(files_->CountChildren(nullptr), 0);
  EXPECT_EQ(packages_->CountChildren("package"), 0);
}

// A damaged log may hold an ID twice: both packages go, newest first.
TEST_F(PlanWalk, EveryPackageOfASelectedIdGoes) {
  Load("<UninstallLog><packages><package ID=\"p\"><file path=\"C:\\old.txt\"/></package>"
       "<package ID=\"q\"><file path=\"C:\\q.txt\"/></package>"
       "<package ID=\"p\"><file path=\"C:\\new.txt\"/></package></packages><files/></UninstallLog>");
  EXPECT_EQ(Walk({u"p"}), "del \"C:\\new.txt\"\ndel \"C:\\old.txt\"\n");
  EXPECT_EQ(packages_->CountChildren("package"), 1);
  EXPECT_EQ(ChildAttribute(packages_, "package", 0, "ID"), "q");
}

TEST_F(PlanWalk, SharedFileCounts) {
  struct Case {
    const char* entry;         // the shared entry, or ""
    const char* record;        // the package's file record
    const char* plan;          // expected lines
    const char* countAfter;    // the entry's RefCount afterwards, "(missing)" when removed
    bool component;            // listed for unregistering
  };
  const Case cases[] = {
      {"<file path=\"C:\\a.dll\" RefCount=\"3\"/>", "<file path=\"C:\\a.dll\"/>", "", "2", false},
      {"<file path=\"C:\\a.dll\" RefCount=\"10\"/>", "<file path=\"C:\\a.dll\"/>", "", "9", false},
      {"<file path=\"C:\\a.dll\" RefCount=\"1\"/>", "<file path=\"C:\\a.dll\"/>",
       "del \"C:\\a.dll\"\n", "(missing)", false},
      // A damaged count cannot tell whether another product still uses the file: the file
      // stays and the entry goes (the other product's own record removes the file later).
      {"<file path=\"C:\\a.dll\" RefCount=\"0\"/>", "<file path=\"C:\\a.dll\"/>", "",
       "(missing)", false},
      {"<file path=\"C:\\a.dll\"/>", "<file path=\"C:\\a.dll\"/>", "", "(missing)", false},
      {"<file path=\"C:\\a.dll\" RefCount=\"\"/>", "<file path=\"C:\\a.dll\"/>", "",
       "(missing)", false},
      {"<file path=\"C:\\a.dll\" RefCount=\"two\"/>", "<file path=\"C:\\a.dll\"/>", "",
       "(missing)", false},
      {"<file path=\"C:\\a.dll\" RefCount=\"2x\"/>", "<file path=\"C:\\a.dll\"/>", "",
       "(missing)", false},
      {"<file path=\"C:\\a.dll\" RefCount=\"99999999999\"/>", "<file path=\"C:\\a.dll\"/>",
       "", "(missing)", false},
      {"<file path=\"C:\\a.dll\" RefCount=\"0\"/>", "<file path=\"C:\\a.dll\" IxaRegister=\"true\"/>",
       "", "(missing)", false},
      {"<file path=\"C:\\A.DLL\" RefCount=\"2\"/>", "<file path=\"c:\\a.dll\"/>", "", "1", false},
      {"", "<file path=\"C:\\a.dll\" IxaRegister=\"true\"/>", "del \"C:\\a.dll\"\n", "(missing)", true},
      {"<file path=\"C:\\a.dll\" RefCount=\"2\"/>", "<file path=\"C:\\a.dll\" IxaRegister=\"true\"/>",
       "", "1", false},
      {"", "<file path=\"C:\\a.dll\" IxaRegister=\"false\"/>", "del \"C:\\a.dll\"\n", "(missing)", false},
      {"", "<file path=\"C:\\Program Files\\A B\\a.dll\"/>",
       "del \"C:\\Program Files\\A B\\a.dll\"\n", "(missing)", false},
      // A file that was there before the install stays, and so does its registration.
      {"", "<file path=\"C:\\Fonts\\a.ttf\" existed=\"true\"/>", "", "(missing)", false},
      {"", "<file path=\"C:\\a.dll\" existed=\"true\" IxaRegister=\"true\"/>", "", "(missing)", false},
      {"<file path=\"C:\\a.dll\" RefCount=\"1\"/>", "<file path=\"C:\\a.dll\" existed=\"true\"/>", "",
       "(missing)", false},
      {"", "<file path=\"C:\\a.dll\" existed=\"false\"/>", "del \"C:\\a.dll\"\n", "(missing)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " / " + c.record);
    Load(OnePackageLog(c.record, c.entry));
    EXPECT_EQ(Walk({u"p"}), c.plan);
    EXPECT_EQ(ChildAttribute(files_, "file", 0, "RefCount"), c.countAfter);
    if (std::string(c.countAfter) == "(missing)") {
      EXPECT_EQ(files_->CountChildren(nullptr), 0);
    }
    EXPECT_EQ(Components().size(), c.component ? 1u : 0u);
    EXPECT_EQ(packages_->CountChildren("package"), 0) << "the package goes in every case";
  }
}

TEST_F(PlanWalk, RegistryLines) {
  struct Case {
    const char* record;
    const char* entry;       // a shared entry, or ""
    const char* plan;
    const char* countAfter;  // the shared entry's RefCount afterwards, "(missing)" when removed
  };
  const Case cases[] = {
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" created=\"true\"/>", "",
       "regdelete HKCU \"Software\\A\" \"\"\n", "(missing)"},
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" created=\"false\"/>", "",
       "regrevert HKCU \"Software\\A\" \"\"\n", "(missing)"},
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\"/>", "",
       "regrevert HKCU \"Software\\A\" \"V\"\n", "(missing)"},
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" created=\"false\" newvalue=\"true\"/>",
       "", "regdelete HKCU \"Software\\A\" \"V\"\n", "(missing)"},
      // Deleting with an empty value name would take the key that existed before with it.
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" created=\"false\" newvalue=\"true\"/>", "",
       "regrevert HKCU \"Software\\A\" \"\"\n", "(missing)"},
      {"<WinRegister root=\"HKCR\" dest=\"Auralis Skin File\\shell\\open\" key=\"Open With\" created=\"true\"/>",
       "", "regdelete HKCR \"Auralis Skin File\\shell\\open\" \"Open With\"\n", "(missing)"},
      // The same root key under another of its names is the shared entry.
      {"<WinRegister root=\"HKEY_CURRENT_USER\" dest=\"Software\\A\" key=\"V\" created=\"true\"/>",
       "<WinRegister root=\"HKCU\" dest=\"software\\a\" key=\"v\" RefCount=\"3\"/>", "", "2"},
      // Another root is not.
      {"<WinRegister root=\"HKLM\" dest=\"Software\\A\" key=\"V\" created=\"true\"/>",
       "<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" RefCount=\"2\"/>",
       "regdelete HKLM \"Software\\A\" \"V\"\n", "2"},
      // A value name does not match the default value.
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" created=\"true\"/>",
       "<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" RefCount=\"2\"/>",
       "regdelete HKCU \"Software\\A\" \"\"\n", "2"},
      // At the last reference the shared entry's own "created" and "newvalue" decide.
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" created=\"false\"/>",
       "<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" RefCount=\"1\" created=\"true\"/>",
       "regdelete HKCU \"Software\\A\" \"V\"\n", "(missing)"},
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" created=\"true\"/>",
       "<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" RefCount=\"1\" created=\"false\"/>",
       "regrevert HKCU \"Software\\A\" \"V\"\n", "(missing)"},
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" created=\"false\"/>",
       "<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" RefCount=\"1\" created=\"false\" newvalue=\"true\"/>",
       "regdelete HKCU \"Software\\A\" \"V\"\n", "(missing)"},
      // A quote is written twice, so that the executing run reads the name back exactly; a
      // root that is no plain word is quoted too.
      {"<WinRegister root=\"HKCU\" dest=\"Software\\Odd &quot;Key&quot;\" key=\"a&quot; b\" created=\"true\"/>",
       "", "regdelete HKCU \"Software\\Odd \"\"Key\"\"\" \"a\"\" b\"\n", "(missing)"},
      {"<WinRegister dest=\"Software\\A\" key=\"V\" created=\"true\"/>", "",
       "regdelete \"\" \"Software\\A\" \"V\"\n", "(missing)"},
      // A damaged count keeps the value and drops the entry, as for files.
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" created=\"true\"/>",
       "<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" RefCount=\"0\" created=\"true\"/>",
       "", "(missing)"},
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" created=\"true\"/>",
       "<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" created=\"true\"/>", "",
       "(missing)"},
      // An entry without them (an older log) leaves the decision to the package's record.
      {"<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" created=\"true\"/>",
       "<WinRegister root=\"HKCU\" dest=\"Software\\A\" key=\"V\" RefCount=\"1\"/>",
       "regdelete HKCU \"Software\\A\" \"V\"\n", "(missing)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.record) + " / " + c.entry);
    Load(OnePackageLog(c.record, c.entry));
    EXPECT_EQ(Walk({u"p"}), c.plan);
    EXPECT_EQ(ChildAttribute(files_, "WinRegister", 0, "RefCount"), c.countAfter);
    if (std::string(c.countAfter) == "(missing)") {
      EXPECT_EQ(files_->CountChildren(nullptr), 0);
    }
  }
}

TEST_F(PlanWalk, OnlyExactlyTrueAsksBeforeATreeGoes) {
  Load(OnePackageLog(
      "<mkdir path=\"C:\\Keep\" confirm=\"true\"/>"
      "<mkdir path=\"C:\\Go\" confirm=\"true\"/>"
      "<mkdir path=\"C:\\Capital\" confirm=\"True\"/>"
      "<mkdir path=\"C:\\Spaced\" confirm=\"true \"/>"
      "<mkdir path=\"C:\\Empty\" confirm=\"\"/>"
      "<mkdir path=\"C:\\Absent\"/>"
      "<dir path=\"C:\\Made\"/>"));
  confirmations_.yes = {"C:\\Go"};
  EXPECT_EQ(Walk({u"p"}), "rd \"C:\\Made\"\nrmtree \"C:\\Go\"\n");
  EXPECT_EQ(confirmations_.asked, (std::vector<std::string>{"C:\\Keep", "C:\\Go"}));
}

// What the executing run's walk receives for each command of a plan.
struct Received {
  std::vector<std::string> calls;
};

Received* ReceivedOf(void* context) { return static_cast<Received*>(context); }
ItemResult GotDelete(void* context, const WideString& path) {
  ReceivedOf(context)->calls.push_back("del|" + Text(path));
  return kItemRemoved;
}
ItemResult GotRegistryDelete(void* context, const WideString& root, const WideString& key,
                             const WideString& value) {
  ReceivedOf(context)->calls.push_back("regdelete|" + Text(root) + "|" + Text(key) + "|" + Text(value));
  return kItemRemoved;
}
ItemResult GotRevert(void* context, const WideString& root, const WideString& key,
                     const WideString& value) {
  ReceivedOf(context)->calls.push_back("regrevert|" + Text(root) + "|" + Text(key) + "|" + Text(value));
  return kItemRemoved;
}
ItemResult GotRd(void* context, const WideString& path) {
  ReceivedOf(context)->calls.push_back("rd|" + Text(path));
  return kItemRemoved;
}
ItemResult GotTree(void* context, const WideString& path) {
  ReceivedOf(context)->calls.push_back("rmtree|" + Text(path));
  return kItemRemoved;
}
ItemResult GotKey(void* context, const WideString& root, const WideString& key) {
  ReceivedOf(context)->calls.push_back("regrd|" + Text(root) + "|" + Text(key));
  return kItemRemoved;
}

// Runs the draft's plan through the executing run's walk; returns what each command received.
std::vector<std::string> ReadBack(const PlanDraft& draft, PlanOutcome* outcome) {
  Received received;
  const PlanEffects effects = {&received, GotDelete, GotRegistryDelete, GotRevert,
                               GotRd,     GotTree,   GotKey};
  RunPlanCommands(draft.text, effects, outcome);
  return received.calls;
}

TEST_F(PlanWalk, TheExecutingRunReadsEveryOperandWhole) {
  Load(kTwoPackageLog);
  confirmations_.yes = {"C:\\Auralis\\library"};
  Walk({u"player"});
  PlanOutcome outcome;
  const std::vector<std::string> calls = ReadBack(draft_, &outcome);
  const std::vector<std::string> expected = {
      "del|C:\\Auralis\\player.exe",
      "del|C:\\Auralis\\visual.dll",
      "regdelete|HKLM|Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\auralis2.exe|",
      "regrevert|HKCU|Software\\Auralis|Volume",
      "regdelete|HKCU|Software\\Auralis|Skin",
      "rd|C:\\Auralis\\skins",
      "rd|C:\\Auralis",
      "rmtree|C:\\Auralis\\library",
  };
  EXPECT_EQ(calls, expected);
}

TEST_F(PlanWalk, NamesWithQuotesReachTheExecutingRunExactly) {
  Load(OnePackageLog(
      "<file path=\"C:\\Auralis\\a b.txt\"/>"
      "<WinRegister root=\"HKCU\" dest=\"Software\\Odd &quot;Key\" key=\"a&quot; b\" created=\"true\"/>"
      "<WinRegister root=\"HKCU\" dest=\"Software\\Auralis\" key=\"&quot;\" created=\"false\"/>"
      "<WinRegister root=\"HKCU\" dest=\"Software\\Auralis\" key=\"ends&quot;\" created=\"true\"/>"
      "<dir path=\"C:\\Auralis\"/>"));
  Walk({u"p"});
  PlanOutcome outcome;
  const std::vector<std::string> calls = ReadBack(draft_, &outcome);
  const std::vector<std::string> expected = {
      "del|C:\\Auralis\\a b.txt",
      "regdelete|HKCU|Software\\Odd \"Key|a\" b",
      "regrevert|HKCU|Software\\Auralis|\"",
      "regdelete|HKCU|Software\\Auralis|ends\"",
      "rd|C:\\Auralis",
  };
  EXPECT_EQ(calls, expected) << Text(draft_.text);
  EXPECT_EQ(outcome.unreadable.Count(), 0);
}

// Package b includes package a's package, so it records a's file and writes a's value again
// (its record found a's value there and backed it up).
constexpr const char kLayeredLog[] = R"(<UninstallLog><packages>
  <package name="A" ID="a">
    <file path="C:\A\a.exe"/>
    <file path="C:\Common\tool.dll"/>
    <WinRegister root="HKCU" dest="Software\T" key="Path" created="true"/>
    <dir path="C:\A"/>
    <dir path="C:\Common"/>
  </package>
  <package name="B" ID="b">
    <file path="C:\B\b.exe"/>
    <file path="c:\common\TOOL.dll"/>
    <WinRegister root="HKEY_CURRENT_USER" dest="software\t" key="path" created="false"/>
    <dir path="C:\B"/>
  </package>
</packages><files/></UninstallLog>)";

constexpr const char kNewerGoes[] =
    "del \"C:\\B\\b.exe\"\n"
    "regrevert HKEY_CURRENT_USER \"software\\t\" \"path\"\n"
    "rd \"C:\\B\"\n";
constexpr const char kOlderGoesLast[] =
    "del \"C:\\A\\a.exe\"\n"
    "del \"C:\\Common\\tool.dll\"\n"
    "regdelete HKCU \"Software\\T\" \"Path\"\n"
    "rd \"C:\\A\"\n"
    "rd \"C:\\Common\"\n";

TEST_F(PlanWalk, PackagesGoNewestFirstAndACoveredLayerLeavesTheNewerValue) {
  struct Case {
    const char* name;
    std::vector<std::vector<const char16_t*>> walks;  // one uninstall after the other
    std::string plan;                                   // all their lines
    bool takenOver = false;  // the first walk leaves b's record with a's "created"
  } cases[] = {
      {"both, the older listed first", {{u"a", u"b"}}, std::string(kNewerGoes) + kOlderGoesLast},
      {"both, the newer listed first", {{u"b", u"a"}}, std::string(kNewerGoes) + kOlderGoesLast},
      {"the newer alone, then the older", {{u"b"}, {u"a"}}, std::string(kNewerGoes) + kOlderGoesLast},
      // The older one's layer is the backup the newer write made; the newer value stays, and
      // the newer record, which now has nothing of its own to restore, deletes it. The shared
      // folder stays too (a's rd finds it holding b's file) and goes with b.
      {"the older alone, then the newer", {{u"a"}, {u"b"}},
       "del \"C:\\A\\a.exe\"\n"
       "regdropbackup HKCU \"Software\\T\" \"Path\"\n"
       "rd \"C:\\A\"\n"
       "rd \"C:\\Common\"\n"
       "del \"C:\\B\\b.exe\"\n"
       "del \"c:\\common\\TOOL.dll\"\n"
       "regdelete HKEY_CURRENT_USER \"software\\t\" \"path\"\n"
       "rd \"C:\\B\"\n"
       "rd \"C:\\Common\"\n",  // the folder of the file a left to b
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(kLayeredLog);
    std::string plan;
    for (const auto& ids : c.walks) {
      std::vector<const char16_t*> list = ids;
      StringList selected;
      for (const char16_t* id : list) selected.Add(WideString(id));
      draft_ = PlanDraft();
      const PlanWalkEffects effects = {&confirmations_, RecordAndAnswer, nullptr};
      WalkSelectedPackages(packages_, files_, selected, effects, &draft_);
      plan += Text(draft_.text);
      if (c.takenOver && &ids == &c.walks[0]) {
        ASSERT_EQ(ChildAttribute(packages_, "package", 0, "ID"), "b");
        const Held<IXmlElement> b(packages_->GetChild("package", 0));
        EXPECT_EQ(ChildAttribute(b.get(), "WinRegister", 0, "created"), "true")
            << "the newer record takes over what the older one knew";
      }
    }
    EXPECT_EQ(plan, c.plan);
    EXPECT_EQ(packages_->CountChildren("package"), 0);
  }
  // Walked newest first, whatever the selection order.
  Load(kLayeredLog);
  Walk({u"a", u"b", u"a"});
  ASSERT_EQ(draft_.packages.Count(), 2);
  EXPECT_EQ(Text(draft_.packages[0]), "b");
  EXPECT_EQ(Text(draft_.packages[1]), "a");
}

// Answers that the items of the listed plan lines stayed.
struct Stayed {
  std::vector<std::string> lines;
};
bool LineStayed(void* context, const WideString& line) {
  for (const std::string& stayed : static_cast<Stayed*>(context)->lines)
    if (stayed == Text(line)) return true;
  return false;
}
bool AnswerYes(void*, const WideString&, bool) { return true; }

TEST_F(PlanWalk, TheRecordsOfItemsThatStayedStayWithTheirFolders) {
  Load(OnePackageLog(
      "<file path=\"C:\\P\\in use.exe\"/>"
      "<file path=\"C:\\P\\gone.txt\"/>"
      "<file path=\"C:\\P\\shared.dll\"/>"
      "<WinRegister root=\"HKCU\" dest=\"Software\\P\" key=\"Kept\" created=\"true\"/>"
      "<WinRegister root=\"HKCU\" dest=\"Software\\P\" key=\"Gone\" created=\"true\"/>"
      "<dir path=\"C:\\P\"/>"
      "<mkdir path=\"C:\\P\\data\" confirm=\"true\"/>"
      "<mkdir path=\"C:\\P\\cache\" confirm=\"true\"/>",
      "<file path=\"C:\\P\\shared.dll\" RefCount=\"1\"/>"));
  Stayed stayed{{"del \"C:\\P\\in use.exe\"\n", "del \"C:\\P\\shared.dll\"\n",
                 "regdelete HKCU \"Software\\P\" \"Kept\"\n", "rmtree \"C:\\P\\cache\"\n"}};
  draft_ = PlanDraft();
  StringList ids;
  ids.Add(WideString(u"p"));
  WalkSelectedPackages(packages_, files_, ids, PlanWalkEffects{&stayed, AnswerYes, LineStayed},
                       &draft_);
  ASSERT_EQ(packages_->CountChildren("package"), 1) << "the package stays for a second run";
  const Held<IXmlElement> p(packages_->GetChild("package", 0));
  EXPECT_EQ(p->CountChildren("file"), 2);
  EXPECT_EQ(ChildAttribute(p.get(), "file", 0, "path"), "C:\\P\\in use.exe");
  EXPECT_EQ(ChildAttribute(p.get(), "file", 1, "path"), "C:\\P\\shared.dll");
  EXPECT_EQ(p->CountChildren("WinRegister"), 1);
  EXPECT_EQ(ChildAttribute(p.get(), "WinRegister", 0, "key"), "Kept");
  EXPECT_EQ(p->CountChildren("dir"), 1) << "its folder goes once the file is gone";
  EXPECT_EQ(p->CountChildren("mkdir"), 1);
  EXPECT_EQ(ChildAttribute(p.get(), "mkdir", 0, "path"), "C:\\P\\cache");
  EXPECT_EQ(ChildAttribute(files_, "file", 0, "RefCount"), "1")
      << "the shared file that stayed keeps its last reference";

  // Nothing stayed: the package goes whole.
  Load(OnePackageLog("<file path=\"C:\\P\\a.exe\"/><dir path=\"C:\\P\"/>"));
  Stayed none;
  WalkSelectedPackages(packages_, files_, ids, PlanWalkEffects{&none, AnswerYes, LineStayed},
                       &draft_);
  EXPECT_EQ(packages_->CountChildren("package"), 0);
}

::testing::Environment* const kEngine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace
