// BeginUninstall's work on scratch files: the plan file's bytes, the edited working copy, the
// relaunch command line, the window closed, the confirmation boxes through the message box
// hook, components unregistered from a scratch configuration, and every refusal leaving no plan.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "fixtures/plan_fixture.h"
#include "plan_generation_support.h"
#include "runtime/runtime_loader.h"
#include "system/message_box.h"
#include "uninstall/plan_writer.h"

namespace {

::testing::Environment* const kEngine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

struct Box {
  std::string caption;
  std::string text;
  uint32_t flags;
};
std::vector<Box> g_boxes;
int g_answer = kAnswerYes;

int Answer(const WideString& caption, const WideString& text, uint32_t flags) {
  g_boxes.push_back({Text(caption), Text(text), flags});
  return g_answer;
}

// A window that only counts the requests it gets.
class FakeWindow : public IWindow {
 public:
  int32_t Query(const Guid&, void** out, uint8_t, void*) override {
    *out = nullptr;
    return kNoInterface;
  }
  uint32_t AddReference() override { return 1; }
  uint32_t Release() override { return 1; }
  int32_t Request(int32_t code) override {
    requests.push_back(code);
    return 0;
  }
  void* NativeHandle() override { return nullptr; }
  bool GetName(WideString*) override { return false; }
  std::vector<int32_t> requests;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

const char kUntouched[] = "(untouched)";

class PlanWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    g_answer = kAnswerYes;
    previous_ = SetMessageBoxHook(Answer);
    ASSERT_FALSE(scratch_.path().empty());
    log_ = scratch_.At(L"OrreryUninstall.xml");
    working_ = scratch_.At(L"NewOrreryUI.xml");
    plan_ = scratch_.At(L"UIActions.txt");
    components_ = scratch_.At(L"components");
    ASSERT_TRUE(CreateDirectoryW(components_.c_str(), nullptr));
    component_ = components_ + L"\\visual.dll";
    ASSERT_TRUE(CopyFileW(BinPath(L"engine\\conduit.dll").c_str(), component_.c_str(), FALSE));
    logText_ = Replaced(kTwoPackageLog, "C:\\Auralis\\visual.dll", Text(Wide(component_)));
  }
  void TearDown() override { SetMessageBoxHook(previous_); }

  // Registers the component the log names into the configuration beside it.
  void RegisterComponent() {
    void* object = nullptr;
    ASSERT_EQ(RuntimeFactory()(&kRuntimeClass, &kRuntimeInterface, &object, nullptr), 0);
    Held<IRuntime> runtime(static_cast<IRuntime*>(object));
    ASSERT_EQ(runtime->RegisterComponent(1, Wide(component_).Data(), 2, Wide(components_).Data()), 0);
    ASSERT_TRUE(ComponentRegistered());
  }
  bool ComponentRegistered() const {
    return ReadWholeFile(components_ + L"\\ixalib.conf").find("visual.dll") != std::string::npos;
  }

  int Generate(std::initializer_list<const char16_t*> ids) {
    StringList list;
    for (const char16_t* id : ids) list.Add(WideString(id));
    relaunch_ = WideString(u"(untouched)");
    return GeneratePlan(list, &window_, &relaunch_, Wide(log_), Wide(working_), Wide(plan_));
  }

  std::string ExpectedRelaunch() const {
    return "\"" + Text(Wide(TestProgramPath())) + "\" \"" + Text(Wide(plan_)) + "\"";
  }

  // Nothing of a refused call is left: no plan, no relaunch, the window open, nothing asked.
  // A failed call leaves neither a plan nor a working copy that a later run could act on.
  void ExpectNothingPlanned() {
    EXPECT_FALSE(Exists(plan_));
    EXPECT_FALSE(Exists(working_));
    EXPECT_EQ(Text(relaunch_), kUntouched);
    EXPECT_TRUE(window_.requests.empty());
    EXPECT_TRUE(g_boxes.empty());
  }

  ScratchDirectory scratch_;
  std::wstring log_, working_, plan_, components_, component_;
  std::string logText_;
  FakeWindow window_;
  WideString relaunch_;
  MessageBoxHook previous_ = nullptr;
};

TEST_F(PlanWriter, PlansEditsTheCopyAndRelaunches) {
  // Yes, No, and a box that could not be shown.
  const int answers[] = {kAnswerYes, kAnswerNo, 0};
  for (int answer : answers) {
    SCOPED_TRACE(answer);
    g_boxes.clear();
    g_answer = answer;
    window_.requests.clear();
    ASSERT_TRUE(WriteWholeFile(log_, logText_));
    RegisterComponent();

    ASSERT_EQ(Generate({u"player"}), 0);

    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Auralis2 Uninstall");
    EXPECT_EQ(g_boxes[0].text, "Delete C:\\Auralis\\library and it's contents?");
    EXPECT_EQ(g_boxes[0].flags, static_cast<uint32_t>(kBoxYesNo | kBoxDefaultSecond));

    const std::string bytes = ReadWholeFile(plan_);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(bytes.size() % 2, 0u) << "no terminating byte";
    // The packages come first, so that the executing run can apply their removal to the log.
    std::string expected = "package \"player\"\n" +
                           Replaced(kPlayerPlan, "C:\\Auralis\\visual.dll", Text(Wide(component_)));
    if (answer != kAnswerYes) expected = Replaced(expected, "rmtree \"C:\\Auralis\\library\"\n", "");
    EXPECT_EQ(PlanText(bytes), expected);
    EXPECT_EQ(bytes.find('\r'), std::string::npos) << "line feeds only";

    EXPECT_EQ(Text(relaunch_), ExpectedRelaunch());
    EXPECT_EQ(window_.requests, std::vector<int32_t>{kWindowRequestClose});
    EXPECT_FALSE(ComponentRegistered()) << "unregistered while planning";
    EXPECT_EQ(ReadWholeFile(log_), logText_) << "the log itself is only read";

    Held<IXmlDocument> copy(DocumentAt(working_));
    ASSERT_TRUE(copy);
    Held<IXmlElement> packages(LogList(copy.get(), "packages"));
    Held<IXmlElement> files(LogList(copy.get(), "files"));
    ASSERT_TRUE(packages && files);
    EXPECT_EQ(packages->CountChildren("package"), 1);
    EXPECT_EQ(ChildAttribute(packages.get(), "package", 0, "ID"), "skins");
    EXPECT_EQ(ChildAttribute(files.get(), "file", 0, "RefCount"), "1");
    EXPECT_EQ(ChildAttribute(files.get(), "WinRegister", 0, "RefCount"), "1");
  }
}

// A component registered into a directory that is neither its own folder nor the uninstaller's
// configuration is unregistered there when the log says so; a registration the runtime cannot
// find is not passed over in silence, but left in the plan for the closing report.
TEST_F(PlanWriter, ComponentsAreUnregisteredWhereTheInstallRegisteredThem) {
  const std::wstring elsewhere = scratch_.At(L"component configuration");
  ASSERT_TRUE(CreateDirectoryW(elsewhere.c_str(), nullptr));
  const std::wstring conf = elsewhere + L"\\ixalib.conf";
  const std::string player =
      "package \"player\"\n" + Replaced(kPlayerPlan, "C:\\Auralis\\visual.dll", Text(Wide(component_)));
  const std::string failedLine = "unregfailed \"" + Text(Wide(component_)) + "\"\n";
  struct Case {
    const char* what;
    const char* recorded;  // the record's ixa_dir: "*" the directory, "" none
    bool unregistered;
  } cases[] = {
      {"the log names the directory", "*", true},
      {"a log of an earlier installer", "", false},
      {"the log names another directory", "C:\\nowhere", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* object = nullptr;
    ASSERT_EQ(RuntimeFactory()(&kRuntimeClass, &kRuntimeInterface, &object, nullptr), 0);
    Held<IRuntime> runtime(static_cast<IRuntime*>(object));
    ASSERT_EQ(runtime->RegisterComponent(1, Wide(component_).Data(), 2, Wide(elsewhere).Data()), 0);
    ASSERT_TRUE(Exists(conf));
    std::string log = logText_;
    const std::string mark = "IxaRegister=\"true\"";
    const std::string recorded = std::string(c.recorded) == "*" ? Text(Wide(elsewhere)) : c.recorded;
    if (!recorded.empty()) log = Replaced(log, mark, mark + " ixa_dir=\"" + recorded + "\"");
    ASSERT_TRUE(WriteWholeFile(log_, log));

    ASSERT_EQ(Generate({u"player"}), 0);

    EXPECT_EQ(Exists(conf), !c.unregistered) << "a configuration without records is deleted";
    EXPECT_EQ(PlanText(ReadWholeFile(plan_)), c.unregistered ? player : player + failedLine);
    EXPECT_EQ(Text(relaunch_), ExpectedRelaunch()) << "the plan still runs";
    DeleteFileW(conf.c_str());
  }
}

TEST_F(PlanWriter, AFailedCopyPlansNothing) {
  // A copy left by an earlier attempt, which a planner that went on would edit and put back, and
  // which any executing run would put in place of the log.
  const std::string stale = "<UninstallLog><packages><package name=\"Old\" ID=\"player\">"
                            "<file path=\"C:\\old.txt\"/></package></packages><files/></UninstallLog>";
  struct Case {
    const char* what;
    bool logPresent;
    bool locked;
  };
  for (const Case& c : {Case{"no log", false, false}, Case{"log held by an install", true, true}}) {
    SCOPED_TRACE(c.what);
    DeleteFileW(log_.c_str());
    ASSERT_TRUE(WriteWholeFile(working_, stale));
    if (c.logPresent) {
      ASSERT_TRUE(WriteWholeFile(log_, logText_));
    }
    RegisterComponent();
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (c.locked)
      holder = CreateFileW(log_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);

    EXPECT_EQ(Generate({u"player"}), kPlanNotWritten);

    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    ExpectNothingPlanned();
    EXPECT_TRUE(ComponentRegistered());
  }
}

TEST_F(PlanWriter, ALogWithoutItsListsPlansNothing) {
  const char* const logs[] = {
      "",
      "<UninstallLog><packages>",
      "<UninstallLog><packages><package name=\"P\" ID=\"player\"/></packages></UninstallLog>",
      "<UninstallLog><files/></UninstallLog>",
      "<Other><packages/><files/></Other>",
  };
  for (const char* log : logs) {
    SCOPED_TRACE(log);
    ASSERT_TRUE(WriteWholeFile(log_, log));
    EXPECT_EQ(Generate({u"player"}), kPlanNotWritten);
    ExpectNothingPlanned();
  }
}

TEST_F(PlanWriter, AnEmptySelectionStillRelaunches) {
  ASSERT_TRUE(WriteWholeFile(log_, logText_));
  RegisterComponent();
  ASSERT_EQ(Generate({}), 0);
  EXPECT_EQ(ReadWholeFile(plan_), "\xFF\xFE");
  EXPECT_EQ(ReadWholeFile(working_), logText_) << "the copy is the log, byte for byte";
  EXPECT_EQ(Text(relaunch_), ExpectedRelaunch());
  EXPECT_EQ(window_.requests, std::vector<int32_t>{kWindowRequestClose});
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_TRUE(ComponentRegistered());
}

TEST_F(PlanWriter, APlanThatCannotBeWrittenUnregistersNothing) {
  ASSERT_TRUE(WriteWholeFile(log_, logText_));
  RegisterComponent();
  plan_ = scratch_.At(L"missing\\UIActions.txt");
  EXPECT_EQ(Generate({u"player"}), kPlanNotWritten);
  EXPECT_FALSE(Exists(plan_));
  EXPECT_FALSE(Exists(working_)) << "the copy edited for the plan is not left behind";
  EXPECT_EQ(Text(relaunch_), kUntouched);
  EXPECT_TRUE(window_.requests.empty());
  EXPECT_TRUE(ComponentRegistered());
}

TEST_F(PlanWriter, AReplacementOfTheLogCutShortIsRecoveredFirst) {
  ASSERT_TRUE(WriteWholeFile(log_ + L".old", logText_));
  ASSERT_EQ(Generate({u"skins"}), 0);
  EXPECT_EQ(ReadWholeFile(log_), logText_);
  EXPECT_FALSE(Exists(log_ + L".old"));
  EXPECT_EQ(PlanText(ReadWholeFile(plan_)), "package \"skins\"\n")
      << "skins shares everything with player";
}

// The default paths are the system directory's; whatever the prefix held there is put back.
TEST(PlanWriterDefaults, UsesTheSystemDirectoryFiles) {
  wchar_t directory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
  ASSERT_GT(length, 0u);
  const std::wstring system(directory, length);
  const std::wstring names[] = {L"\\OrreryUninstall.xml", L"\\NewOrreryUI.xml", L"\\UIActions.txt"};
  std::string saved[3];
  for (int i = 0; i < 3; ++i) saved[i] = ReadWholeFile(system + names[i]);

  ASSERT_TRUE(WriteWholeFile(system + names[0], kTwoPackageLog));
  WideString relaunch;
  const int result = GeneratePlan(StringList(), nullptr, &relaunch);
  const std::string copy = ReadWholeFile(system + names[1]);
  const std::string plan = ReadWholeFile(system + names[2]);

  for (int i = 0; i < 3; ++i) {
    if (saved[i] == "<missing>")
      DeleteFileW((system + names[i]).c_str());
    else
      WriteWholeFile(system + names[i], saved[i]);
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(copy, kTwoPackageLog);
  EXPECT_EQ(plan, "\xFF\xFE");
  EXPECT_EQ(Text(relaunch), "\"" + Text(Wide(TestProgramPath())) + "\" \"" +
                                Text(Wide(system + names[2])) + "\"");
}

}  // namespace
