// The dispatcher of the script object "installer", driven by fake call records: statuses and
// result texts, argument rules, stored paths, registrations made through the methods, the
// selection, the launch request, the folder dialog, restart and the one-time install start.
#include <windows.h>

#include "installer/install_path.h"
#include "installer/install_worker.h"
#include "installer/launch_request.h"
#include "installer/method_dispatcher.h"
#include "installer/package_selection.h"
#include "installer/path_variables.h"
#include "installer/script_events.h"
#include "system/system_restart.h"
#include "unit_support.h"

namespace {

class Dispatcher : public InstallerUnitTest {
 protected:
  void SetUp() override {
    InstallerUnitTest::SetUp();
    ClearPathVariables();
    SetPathVariable(NarrowString("base"), WideString(u"C:\\Base"));
  }
  // Calls method id with arguments; returns the status, the result in *result ("<unset>" when
  // the method set none).
  int32_t Call(int32_t id, const std::vector<std::string>& arguments, std::string* result,
               IObject* window = nullptr, const char* context = "install") {
    FakeCall call(id, arguments, context);
    call.call.runtime = &runtime_;
    call.call.window = window;
    const int32_t status = DispatchMethod(&call.call);
    *result = call.result.set ? call.result.text : "<unset>";
    return status;
  }
  std::string Expanded(const char* text) {
    NarrowString out("<failed>");
    ExpandPath(&out, text);
    return out.Data();
  }
};

TEST_F(Dispatcher, StatusesAndResultsForArgumentsThatDoNotFit) {
  const struct {
    int32_t id;
    std::vector<std::string> arguments;
    int32_t status;
    const char* result;
  } cases[] = {
      {7, {}, -3, "<unset>"},
      {12, {}, -3, "<unset>"},
      {20, {}, -3, "<unset>"},
      {-1, {}, -3, "<unset>"},
      {2, {"only a caption"}, -3, "<unset>"},
      {2, {"Warning", "text", "extra"}, -3, "<unset>"},
      {3, {"installdone"}, -3, "<unset>"},
      {3, {"e", "s", "c", "d"}, -3, "<unset>"},
      {4, {}, -3, "<unset>"},
      {6, {"only.exe"}, -3, "<unset>"},
      {6, {"$(nothere)\\x.exe", ""}, -3, "couldn't translate string"},
      {8, {}, -3, "<unset>"},
      {9, {"a", "b"}, -3, "<unset>"},
      {11, {}, -3, "<unset>"},
      {11, {"$(base"}, -3, "couldn't translate string"},
      {13, {"class only"}, -3, "couldn't translate string"},
      {17, {"a", "b", "c"}, -3, "<unset>"},
      {19, {"cmd only"}, -3, "false"},
      {0, {}, 0, "0"},
      {5, {"a", "b"}, 0, "0"},
  };
  for (const auto& c : cases) {
    std::string result;
    EXPECT_EQ(Call(c.id, c.arguments, &result), c.status) << "method " << c.id;
    EXPECT_EQ(result, c.result) << "method " << c.id;
  }
  EXPECT_TRUE(ShownBoxes().empty()) << "a Popup with the wrong arguments shows nothing";
  EXPECT_EQ(EventRegistrationCount(), 0);
}

TEST_F(Dispatcher, InstallAndSharedPathsChangeOnlyForFullPathsThatExpand) {
  std::string result;
  ASSERT_EQ(Call(14, {}, &result), 0);
  EXPECT_EQ(result, "") << "no install path yet";

  EXPECT_EQ(Call(0, {"$(base)/Sub/Dir"}, &result), 0);
  EXPECT_EQ(result, "1");
  Call(14, {"ignored"}, &result);
  EXPECT_EQ(result, "C:\\Base\\Sub\\Dir");
  EXPECT_EQ(Expanded("$(instdir)"), "C:\\Base\\Sub\\Dir");

  // Relative, drive-relative and rooted paths would depend on the current folder, which is the
  // engine's temporary one during setup.
  for (const char* bad : {"$(undefined)\\x", "$(base", "C:\\$(Nope)", "Auralis2", ".\\Auralis2",
                          "..\\Auralis2", "C:Auralis2", "\\Auralis2", ""}) {
    EXPECT_EQ(Call(0, {bad}, &result), 0) << bad;
    EXPECT_EQ(result, "0") << bad;
  }
  Call(14, {}, &result);
  EXPECT_EQ(result, "C:\\Base\\Sub\\Dir");
  EXPECT_EQ(Utf8(InstallPathValue()), "C:\\Base\\Sub\\Dir");
  EXPECT_EQ(Expanded("$(instdir)"), "C:\\Base\\Sub\\Dir");

  EXPECT_EQ(Call(5, {"$(base)/Shared"}, &result), 0);
  EXPECT_EQ(result, "1");
  EXPECT_EQ(Utf8(SharedPathValue()), "C:\\Base\\Shared");
  EXPECT_EQ(Expanded("$(sharedir)"), "C:\\Base\\Shared");
  for (const char* bad : {"$(none)", "Shared"}) {
    EXPECT_EQ(Call(5, {bad}, &result), 0);
    EXPECT_EQ(result, "0");
  }
  EXPECT_EQ(Utf8(SharedPathValue()), "C:\\Base\\Shared");
  EXPECT_EQ(Call(0, {"\\\\server\\share\\Auralis2"}, &result), 0);
  EXPECT_EQ(result, "1") << "a UNC path is a full path";
}

TEST_F(Dispatcher, RegistrationsDefaultToTheCallersContext) {
  runtime_.liveContexts = {"install", "other"};
  std::string result;
  EXPECT_EQ(Call(3, {"installdone", "own()"}, &result), 0);
  EXPECT_EQ(result, "registered");
  Call(3, {"installdone", "given()", "other"}, &result);
  Call(3, {"installprogress", "bar()"}, &result);
  FireEvent(WideOf("installdone"), nullptr);
  ASSERT_EQ(runtime_.runs.size(), 2u);
  EXPECT_EQ(runtime_.runs[0].context, "install");
  EXPECT_EQ(runtime_.runs[1].context, "other");

  // One argument: only the caller's own registration for that event goes.
  EXPECT_EQ(Call(4, {"INSTALLDONE"}, &result), 0);
  EXPECT_EQ(result, "unregistered");
  EXPECT_EQ(EventRegistrationCount(), 2);
  EXPECT_EQ(Call(4, {"installdone"}, &result, nullptr, "nobody"), 0);
  EXPECT_EQ(result, "unregistered") << "also when nothing matched";
  EXPECT_EQ(Call(4, {"installdone", "Other"}, &result), 0);
  EXPECT_EQ(EventRegistrationCount(), 1);
}

TEST_F(Dispatcher, PopupShowsCaptionFirstThenText) {
  std::string result;
  EXPECT_EQ(Call(2, {"Warning", "Close the player first."}, &result), 0);
  EXPECT_EQ(result, "<unset>");
  ASSERT_EQ(ShownBoxes().size(), 1u);
  EXPECT_EQ(ShownBoxes()[0].caption, "Warning");
  EXPECT_EQ(ShownBoxes()[0].text, "Close the player first.");
}

TEST_F(Dispatcher, SelectionsCollectSubPackagesUnderTheLatestPackage) {
  ClearSelections();
  std::string result;
  EXPECT_EQ(Call(9, {"orphan"}, &result), 0) << "nothing selected yet: ignored";
  Call(8, {"player"}, &result);
  Call(9, {"skins"}, &result);
  Call(9, {"skins"}, &result);
  Call(8, {"extras"}, &result);
  Call(9, {"visuals"}, &result);
  EXPECT_EQ(result, "<unset>");
  const SelectionList& list = Selections();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_STREQ(list[0].packageId.Data(), "player");
  ASSERT_EQ(list[0].subPackages.Count(), 2);
  EXPECT_STREQ(list[0].subPackages[1].Data(), "skins");
  EXPECT_STREQ(list[1].packageId.Data(), "extras");
  ASSERT_EQ(list[1].subPackages.Count(), 1);
  EXPECT_STREQ(list[1].subPackages[0].Data(), "visuals");
  ClearSelections();
}

TEST_F(Dispatcher, LaunchRequestKeepsTheLastValuesThatExpanded) {
  ResetLaunchRequest();
  EXPECT_FALSE(LaunchAtEndCommand().IsNull()) << "empty, not null";
  std::string result;
  EXPECT_EQ(Call(19, {"$(base)/auralis2.exe -first", "$(base)"}, &result), 0);
  EXPECT_EQ(result, "true");
  EXPECT_EQ(Utf8(LaunchAtEndCommand()), "C:\\Base\\auralis2.exe -first");
  EXPECT_EQ(Utf8(LaunchAtEndDirectory()), "C:\\Base");

  // The command does not expand: the directory is not even looked at.
  EXPECT_EQ(Call(19, {"$(gone)\\b.exe", "$(base)\\Other"}, &result), 0);
  EXPECT_EQ(result, "true");
  EXPECT_EQ(Utf8(LaunchAtEndCommand()), "C:\\Base\\auralis2.exe -first");
  EXPECT_EQ(Utf8(LaunchAtEndDirectory()), "C:\\Base");

  Call(19, {"$(base)\\c.exe", "$(gone)"}, &result);
  EXPECT_EQ(Utf8(LaunchAtEndCommand()), "C:\\Base\\c.exe");
  EXPECT_EQ(Utf8(LaunchAtEndDirectory()), "C:\\Base");

  // A command line keeps its switches; only its path and the directory turn "/" into "\".
  Call(19, {"$(base)/bin/auralis2.exe /play \"%1\" /q", "$(base)/bin"}, &result);
  EXPECT_EQ(Utf8(LaunchAtEndCommand()), "C:\\Base\\bin\\auralis2.exe /play \"%1\" /q");
  EXPECT_EQ(Utf8(LaunchAtEndDirectory()), "C:\\Base\\bin");
  ResetLaunchRequest();
}

TEST_F(Dispatcher, ExecuteReportsLaunchedEvenForAMissingProgram) {
  std::string result;
  EXPECT_EQ(Call(6, {"$(base)\\missing\\nothing.exe", "$(base)"}, &result), 0);
  EXPECT_EQ(result, "launched");
  EXPECT_EQ(Call(6, {"C:\\no\\such.exe", "$(unknown)"}, &result), 0);
  EXPECT_EQ(result, "launched");
}

TEST_F(Dispatcher, BrowseForFolderNeedsAWindowAndReportsTheChoice) {
  std::string result;
  EXPECT_EQ(Call(17, {"Pick"}, &result), -2);
  EXPECT_EQ(result, "<unset>");

  FakeWindow* window = new FakeWindow();
  DialogScript() = FolderDialogScript();
  EXPECT_EQ(Call(17, {}, &result, window), 0);
  EXPECT_EQ(result, "") << "cancelled";
  EXPECT_TRUE(DialogScript().ran);
  EXPECT_TRUE(DialogScript().ownerSet);
  EXPECT_EQ(DialogScript().title, "");
  EXPECT_EQ(DialogScript().initial, "<unset>") << "an empty initial folder is not given";

  DialogScript() = FolderDialogScript();
  DialogScript().choose = true;
  DialogScript().folder = "D:\\Music\\Auralis2";
  EXPECT_EQ(Call(17, {"Choose a folder", "C:\\Program Files"}, &result, window), 0);
  EXPECT_EQ(result, "D:\\Music\\Auralis2");
  EXPECT_EQ(DialogScript().title, "Choose a folder");
  EXPECT_EQ(DialogScript().initial, "C:\\Program Files");
  EXPECT_EQ(window->Release(), 0u) << "the method keeps no reference on the window";
}

namespace restart {
bool gOpen, gAccept;
uint32_t gError;
bool Open(void** token) {
  *token = reinterpret_cast<void*>(1);
  return gOpen;
}
uint32_t Enable(void*) { return gError; }
bool Request() { return gAccept; }
void Close(void*) {}
}  // namespace restart

TEST_F(Dispatcher, SystemRebootReportsWhetherTheRestartWasAccepted) {
  const RestartCalls previous = SetRestartCalls({restart::Open, restart::Enable, restart::Request, restart::Close});
  const struct {
    bool open;
    uint32_t error;
    bool accept;
    const char* result;
  } cases[] = {{true, 0, true, "1"}, {false, 0, true, "0"}, {true, 1300, true, "0"}, {true, 0, false, "0"}};
  for (const auto& c : cases) {
    restart::gOpen = c.open;
    restart::gError = c.error;
    restart::gAccept = c.accept;
    std::string result;
    EXPECT_EQ(Call(16, {}, &result), 0);
    EXPECT_EQ(result, c.result) << c.open << " " << c.error << " " << c.accept;
  }
  SetRestartCalls(previous);
}

TEST_F(Dispatcher, OnlyTheFirstInstallRequestStartsTheWorker) {
  runtime_.liveContexts = {"install"};
  std::string result;
  Call(3, {"installdone", "done()"}, &result);
  Call(3, {"", "any()"}, &result);
  EXPECT_FALSE(InstallStarted());
  EXPECT_EQ(Call(10, {}, &result), 0);
  EXPECT_EQ(result, "<unset>");
  EXPECT_TRUE(InstallStarted());
  EXPECT_EQ(Call(10, {"ignored"}, &result), 0);
  EXPECT_EQ(Call(1, {}, &result), 0);
  WaitForInstallWorker();
  // Nothing is configured, so nothing is installed, yet "installdone" comes once.
  ASSERT_EQ(runtime_.runs.size(), 2u);
  EXPECT_EQ(runtime_.runs[0].script, "done()");
  EXPECT_EQ(runtime_.runs[1].script, "any()");
  EXPECT_NE(runtime_.runs[0].thread, GetCurrentThreadId()) << "delivered by the worker";
}

}  // namespace
