// The four methods of the script object "uninstaller" through fake call records, over logs in a
// scratch directory read by the engine's XML document.
#include <windows.h>

#include <memory>

#include "fake_call.h"
#include "runtime/engine_interfaces.h"
#include "system/running_program.h"
#include "uninstall/relaunch.h"
#include "uninstall/uninstaller_methods.h"
#include "unit_support.h"

namespace {

// Three packages; the second has no "name", so the lists stay aligned by position.
constexpr const char kThreePackageLog[] = R"(<?xml version="1.0"?>
<UninstallLog>
  <packages>
    <package name="Auralis Player" ID="player">
      <file path="C:\auralis_unit\player.exe"/>
      <file path="C:\auralis_unit\shared.dll"/>
    </package>
    <package ID="skins"><file path="C:\auralis_unit\shared.dll"/></package>
    <package name="Visuals" ID="visuals"/>
  </packages>
  <files><file path="C:\auralis_unit\shared.dll" RefCount="2"/></files>
</UninstallLog>
)";

class UninstallerMethods : public UninstallerUnitTest {
 protected:
  int32_t Call(UninstallerScriptObject* object, int32_t method,
               const std::vector<std::string>& arguments, FakeCall** kept = nullptr) {
    calls_.emplace_back(new FakeCall(method, arguments, object, window_));
    if (kept) *kept = calls_.back().get();
    return DispatchUninstallerMethod(&calls_.back()->call);
  }
  std::vector<std::string> Ids(UninstallerScriptObject* object) {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < object->selectedIds.Count(); ++i) ids.push_back(Text(object->selectedIds[i]));
    return ids;
  }
  void TearDown() override {
    calls_.clear();
    RelaunchCommandLine().Release();
    UninstallerUnitTest::TearDown();
  }

  FakeWindow* window_ = nullptr;
  std::vector<std::unique_ptr<FakeCall>> calls_;
};

TEST_F(UninstallerMethods, ListsGiveNamesAndIdsInLogOrderAndChangeNothing) {
  UninstallerScriptObject* object = NewObject();
  WriteScratch(u"log.xml", kThreePackageLog);
  object->selectedIds.Add(WideString(u"kept"));
  FakeCall* names = nullptr;
  FakeCall* ids = nullptr;
  EXPECT_EQ(Call(object, kGetPackageList, {}, &names), 0);
  EXPECT_EQ(Call(object, kGetPackageIdList, {"ignored"}, &ids), 0);
  EXPECT_TRUE(names->result.list);
  EXPECT_EQ(names->result.texts, (std::vector<std::string>{"Auralis Player", "", "Visuals"}));
  EXPECT_EQ(ids->result.texts, (std::vector<std::string>{"player", "skins", "visuals"}));
  EXPECT_EQ(ReadWholeFile(object->logPath), kThreePackageLog);
  EXPECT_EQ(Ids(object), (std::vector<std::string>{"kept"}));
}

TEST_F(UninstallerMethods, ListsOfAnUnusableLogAreEmpty) {
  const struct {
    const char* name;
    const char* log;  // null: no file
  } cases[] = {
      {"no log", nullptr},
      {"empty file", ""},
      {"not XML", "<UninstallLog><packages>"},
      {"no UninstallLog", "<Other><packages><package ID=\"a\" name=\"A\"/></packages></Other>"},
      {"no packages", "<UninstallLog><files/></UninstallLog>"},
  };
  for (const auto& c : cases) {
    UninstallerScriptObject* object = NewObject();
    if (c.log) WriteScratch(u"log.xml", c.log);
    else DeleteFileW(reinterpret_cast<const wchar_t*>(object->logPath.Data()));
    for (int32_t method : {kGetPackageList, kGetPackageIdList}) {
      FakeCall* call = nullptr;
      EXPECT_EQ(Call(object, method, {}, &call), 0) << c.name;
      EXPECT_TRUE(call->result.texts.empty()) << c.name << ": " << call->result.texts.size();
    }
  }
}

TEST_F(UninstallerMethods, PrepareToUninstallKeepsEveryTextItIsGiven) {
  UninstallerScriptObject* object = NewObject();
  EXPECT_EQ(Call(object, kPrepareToUninstall, {"player"}), 0);
  EXPECT_EQ(Call(object, kPrepareToUninstall, {"player"}), 0);
  EXPECT_EQ(Call(object, kPrepareToUninstall, {"not-in-any-log"}), 0);
  EXPECT_EQ(Call(object, kPrepareToUninstall, {""}), 0);
  EXPECT_EQ(Ids(object), (std::vector<std::string>{"player", "player", "not-in-any-log", ""}));
}

TEST_F(UninstallerMethods, BadArgumentsAndUnknownNumbersAreRefused) {
  UninstallerScriptObject* object = NewObject();
  const std::vector<std::vector<std::string>> badArguments = {{}, {"a", "b"}, {"<list>"}};
  for (const auto& arguments : badArguments)
    EXPECT_EQ(Call(object, kPrepareToUninstall, arguments), kUninstallerBadCall) << arguments.size();
  EXPECT_EQ(object->selectedIds.Count(), 0);
  for (int32_t method : {4, 5, -1, 100}) {
    FakeCall* call = nullptr;
    EXPECT_EQ(Call(object, method, {}, &call), kUninstallerBadCall) << method;
    EXPECT_FALSE(call->result.set) << method;
  }
}

TEST_F(UninstallerMethods, BeginUninstallPlansSetsTheRelaunchAndClosesTheRunsWindow) {
  UninstallerScriptObject* object = NewObject();
  WriteScratch(u"log.xml", kThreePackageLog);
  FakeWindow runWindow;
  FakeWindow callerWindow;
  object->window = &runWindow;
  window_ = &callerWindow;
  Call(object, kPrepareToUninstall, {"player"});
  Call(object, kPrepareToUninstall, {"nobody"});
  Call(object, kPrepareToUninstall, {"skins"});
  EXPECT_EQ(Call(object, kBeginUninstall, {}), 0);
  object->window = nullptr;

  EXPECT_EQ(runWindow.requests, (std::vector<int32_t>{kWindowRequestClose}));
  EXPECT_TRUE(callerWindow.requests.empty());
  EXPECT_EQ(runWindow.references, 1u);
  WideString program;
  ASSERT_TRUE(ReadRunningProgramPath(&program));
  EXPECT_EQ(Text(RelaunchCommandLine()),
            "\"" + Text(program) + "\" \"" + Text(object->planPath) + "\"");
  // The shared file goes with the second of its two packages.
  const std::string plan = ReadWholeFile(object->planPath);
  ASSERT_GE(plan.size(), 2u);
  std::string text;
  for (size_t i = 2; i + 1 < plan.size(); i += 2) text += plan[i];
  EXPECT_EQ(text,
            "package \"skins\"\n"
            "package \"player\"\n"
            "del \"C:\\auralis_unit\\player.exe\"\n"
            "del \"C:\\auralis_unit\\shared.dll\"\n");
  EXPECT_EQ(ReadWholeFile(object->logPath), kThreePackageLog);
}

TEST_F(UninstallerMethods, BeginUninstallFromTheLoadScriptClosesTheCallingWindow) {
  UninstallerScriptObject* object = NewObject();
  WriteScratch(u"log.xml", kThreePackageLog);
  FakeWindow callerWindow;
  window_ = &callerWindow;
  EXPECT_EQ(Call(object, kBeginUninstall, {}), 0);
  EXPECT_EQ(callerWindow.requests, (std::vector<int32_t>{kWindowRequestClose}));
  EXPECT_EQ(callerWindow.references, 1u);
  EXPECT_FALSE(RelaunchCommandLine().IsNull());
}

TEST_F(UninstallerMethods, BeginUninstallOverAnUnusableLogKeepsTheWindowAndSetsNoRelaunch) {
  for (const char* log : {static_cast<const char*>(nullptr), "<UninstallLog><packages/></UninstallLog>"}) {
    UninstallerScriptObject* object = NewObject();
    if (log) WriteScratch(u"log.xml", log);
    else DeleteFileW(reinterpret_cast<const wchar_t*>(object->logPath.Data()));
    FakeWindow runWindow;
    object->window = &runWindow;
    Call(object, kPrepareToUninstall, {"player"});
    EXPECT_EQ(Call(object, kBeginUninstall, {}), kUninstallerBadCall) << (log ? log : "no log");
    object->window = nullptr;
    EXPECT_TRUE(runWindow.requests.empty());
    EXPECT_TRUE(RelaunchCommandLine().IsNull());
    EXPECT_EQ(ReadWholeFile(object->planPath), "<missing>");
  }
}

}  // namespace
