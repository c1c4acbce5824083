#include "installer/method_dispatcher.h"

#include "foundation/path_forms.h"
#include "runtime/unpack_arguments.h"
#include "installer/folder_variables.h"
#include "installer/install_path.h"
#include "installer/install_worker.h"
#include "installer/launch_request.h"
#include "installer/package_selection.h"
#include "installer/path_variables.h"
#include "installer/script_events.h"
#include "runtime/engine_objects.h"
#include "runtime/held.h"
#include "system/media_runtime.h"
#include "system/message_box.h"
#include "system/process.h"
#include "system/restart_pending.h"
#include "system/shell_open.h"
#include "system/system_restart.h"
#include "system/window_search.h"
#include "system/working_set.h"

const InstallerMethod kInstallerMethods[kInstallerMethodCount] = {
    {u"Execute", 6},
    {u"LaunchA2AtEnd", 19},
    {u"OpenFile", 11},
    {u"BrowseForFolder", 17},
    {u"TestForWma", 18},
    {u"SetInstallPath", 0},
    {u"GetInstallPath", 14},
    {u"SetSharedPath", 5},
    {u"InstallAllPackages", 1},
    {u"SelectPackageForInstall", 8},
    {u"SelectSubPackageForInstall", 9},
    {u"InstallSelectedPackages", 10},
    {u"Popup", 2},
    {u"Register", 3},
    {u"UnRegister", 4},
    {u"IsWindowOpen", 13},
    {u"IsRebootNeeded", 15},
    {u"SystemReboot", 16},
};

namespace {

const WideChar kUntranslated[] = u"couldn't translate string";

WideString& SharedPathStorage() {
  static WideString path;
  return path;
}

void SetResult(ScriptCall* call, const WideChar* text) {
  if (call->result) call->result->SetText(text);
}

bool UnpackText(ScriptCall* call, NarrowString* text) {
  return UnpackArguments(call->arguments, "A", text) >= 0;
}

WideString CallerContextName(ScriptCall* call) {
  WideString name(u"");
  if (call->caller) call->caller->GetDefaultContextName(&name);
  return name;
}

// SetInstallPath and SetSharedPath: only a full local or UNC path that expands changes anything.
// A relative one would be resolved against the engine's temporary folder, which goes when setup
// ends, and would reach the log relative. The path stays wide text throughout, so a folder named
// outside Latin-1 is kept as the user chose it.
int32_t SetPath(ScriptCall* call, const char* variable, WideString* stored) {
  WideString path;
  WideString expanded;
  if (UnpackArguments(call->arguments, "W", &path) < 0 || !ExpandPath(&expanded, path.Data()) ||
      !IsAbsolutePath(expanded.Data())) {
    SetResult(call, u"0");
    return 0;
  }
  *stored = expanded;
  SetPathVariable(NarrowString(variable), expanded);
  SetResult(call, u"1");
  return 0;
}

int32_t SetInstallPath(ScriptCall* call) {
  WideString path = InstallPathValue();
  const int32_t status = SetPath(call, "instdir", &path);
  SetInstallPathValue(path);
  Folders().installPath = path;
  return status;
}

int32_t Popup(ScriptCall* call) {
  WideString caption;
  WideString text;
  if (UnpackArguments(call->arguments, "WW", &caption, &text) < 0) return kMethodBadArguments;
  ShowMessageBox(caption, text, kBoxOk);
  return 0;
}

int32_t Register(ScriptCall* call) {
  WideString eventName;
  WideString script;
  WideString context = CallerContextName(call);
  if (UnpackArguments(call->arguments, "WWw", &eventName, &script, &context) < 0)
    return kMethodBadArguments;
  RegisterEvent(eventName, context, script, call->runtime);
  SetResult(call, u"registered");
  return 0;
}

int32_t UnRegister(ScriptCall* call) {
  WideString eventName;
  WideString context = CallerContextName(call);
  if (UnpackArguments(call->arguments, "Ww", &eventName, &context) < 0)
    return kMethodBadArguments;
  UnregisterEvent(eventName, context);
  SetResult(call, u"unregistered");
  return 0;
}

int32_t Execute(ScriptCall* call) {
  // Wide, so that a program or folder of any name reaches the system unchanged on the NT family.
  WideString commandLine;
  WideString directory;
  if (UnpackArguments(call->arguments, "WW", &commandLine, &directory) < 0)
    return kMethodBadArguments;
  // A command line keeps its switches ("/play"): only the paths its references begin turn.
  WideString expandedCommand;
  if (!ExpandText(&expandedCommand, commandLine.Data())) {
    SetResult(call, kUntranslated);
    return kMethodBadArguments;
  }
  // A directory that does not expand, or is empty, leaves the program in our directory.
  WideString expandedDirectory;
  if (!ExpandPath(&expandedDirectory, directory.Data()) || expandedDirectory.Length() == 0)
    expandedDirectory.Release();
  StartWithEnvironment(expandedCommand, expandedDirectory, WideString(u"env=nothinginhere"),
                       nullptr);
  SetResult(call, u"launched");
  return 0;
}

int32_t SelectPackageForInstall(ScriptCall* call) {
  NarrowString id;
  if (!UnpackText(call, &id)) return kMethodBadArguments;
  SelectPackage(id);
  return 0;
}

int32_t SelectSubPackageForInstall(ScriptCall* call) {
  NarrowString id;
  if (!UnpackText(call, &id)) return kMethodBadArguments;
  SelectSubPackage(id);
  return 0;
}

int32_t OpenFile(ScriptCall* call) {
  WideString path;
  if (UnpackArguments(call->arguments, "W", &path) < 0) return kMethodBadArguments;
  WideString expanded;
  if (!ExpandPath(&expanded, path.Data()) ||
      !IsAbsolutePath(expanded.Data())) {
    SetResult(call, kUntranslated);
    return kMethodBadArguments;
  }
  OpenWithShell(expanded);
  SetResult(call, u"opened");
  return 0;
}

int32_t IsWindowOpen(ScriptCall* call) {
  NarrowString windowClass;
  NarrowString title;
  if (UnpackArguments(call->arguments, "AA", &windowClass, &title) < 0) {
    SetResult(call, kUntranslated);
    return kMethodBadArguments;
  }
  SetResult(call, FindOpenWindow(windowClass, title) ? u"1" : u"0");
  return 0;
}

int32_t BrowseForFolder(ScriptCall* call) {
  WideString title(u"");
  WideString initial(u"");
  if (UnpackArguments(call->arguments, "ww", &title, &initial) < 0) return kMethodBadArguments;
  void* made = nullptr;
  Held<IFolderDialog> dialog;
  if (CreateEngineObject(kLatticeAppClass, kFolderDialogInterface, &made) == 0)
    dialog.Reset(static_cast<IFolderDialog*>(made));
  Held<IWindow> window;
  void* found = nullptr;
  if (call->window && call->window->Query(kWindowInterface, &found, 1, nullptr) == 0)
    window.Reset(static_cast<IWindow*>(found));
  if (!dialog || !window) return kMethodNoWindow;
  dialog->SetOwner(window.get());
  dialog->SetTitle(title.Data());
  if (initial.Length() != 0) dialog->SetInitialFolder(initial.Data());
  WideString chosen(u"");
  if (!dialog->Run() || !dialog->GetFolder(&chosen)) chosen.Assign(u"");
  SetResult(call, chosen.Data());
  TrimWorkingSet();
  return 0;
}

int32_t LaunchA2AtEnd(ScriptCall* call) {
  WideString commandLine;
  WideString directory;
  if (UnpackArguments(call->arguments, "WW", &commandLine, &directory) < 0) {
    SetResult(call, u"false");
    return kMethodBadArguments;
  }
  RequestLaunchAtEnd(commandLine, directory);
  SetResult(call, u"true");
  return 0;
}

}  // namespace

const WideString& SharedPathValue() { return SharedPathStorage(); }

int32_t DispatchMethod(ScriptCall* call) {
  if (!call) return kMethodBadArguments;
  switch (call->methodId) {
    case 0:
      return SetInstallPath(call);
    case 1:
      StartInstallWorker(kInstallAll);
      return 0;
    case 2:
      return Popup(call);
    case 3:
      return Register(call);
    case 4:
      return UnRegister(call);
    case 5:
      return SetPath(call, "sharedir", &SharedPathStorage());
    case 6:
      return Execute(call);
    case 8:
      return SelectPackageForInstall(call);
    case 9:
      return SelectSubPackageForInstall(call);
    case 10:
      StartInstallWorker(kInstallSelection);
      return 0;
    case 11:
      return OpenFile(call);
    case 13:
      return IsWindowOpen(call);
    case 14:
      SetResult(call, InstallPathValue().Data());
      return 0;
    case 15:
      SetResult(call, RestartPending(Folders().windows) ? u"1" : u"0");
      return 0;
    case 16:
      SetResult(call, RestartSystem() ? u"1" : u"0");
      return 0;
    case 17:
      return BrowseForFolder(call);
    case 18:
      SetResult(call, MediaRuntimeAvailable() ? u"true" : u"false");
      return 0;
    case 19:
      return LaunchA2AtEnd(call);
    default:
      return kMethodBadArguments;
  }
}
