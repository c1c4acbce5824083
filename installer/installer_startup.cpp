#include "installer/installer_startup.h"

#include "foundation/exit_codes.h"
#include "foundation/run_switches.h"
#include "installer/engine_environment.h"
#include "installer/folder_variables.h"
#include "installer/install_date.h"
#include "installer/install_path.h"
#include "installer/install_report.h"
#include "installer/install_window.h"
#include "installer/install_worker.h"
#include "installer/installer_script_object.h"
#include "installer/launch_request.h"
#include "installer/path_variables.h"
#include "installer/payload.h"
#include "installer/payload_program.h"
#include "installer/script_events.h"
#include "runtime/engine_objects.h"
#include "runtime/runtime_loader.h"
#include "runtime/runtime_search.h"
#include "system/administrator.h"
#include "system/library.h"
#include "system/message_box.h"
#include "system/paths.h"
#include "system/support_log.h"

namespace {

void ShowCritical(const char* text) {
  ShowMessageBox(NarrowString("Critical Error"), NarrowString(text), kBoxOk);
}

const WideChar* TextOf(const WideString& text) { return text.IsNull() ? u"" : text.Data(); }

// "/D=" names the folder as the user typed it; a relative one is taken from where they stand.
WideString AbsoluteDirectory(const WideString& directory) {
  WideString current;
  if (!GetCurrentPath(&current)) return directory;
  return ResolvePath(current, directory);
}

// The install folder: the default one, or the one "/D=" gives.
void ChooseInstallPath(const RunSwitches& switches) {
  if (switches.installDirectory.Length() != 0) {
    Folders().installPath = AbsoluteDirectory(switches.installDirectory);
    SetPathVariable(NarrowString("instdir"), Folders().installPath);
  }
  // The proposed directory is the install path until the script sets another.
  SetInstallPathValue(Folders().installPath);
  ReportStep(WideString::Formatted(u"install folder: %s", TextOf(Folders().installPath)));
}

// A quiet run installs what a full install selects into the chosen folder, without a window;
// the events still fire, with no script registered for them.
void InstallQuietly() {
  ReportStep(WideString(u"quiet run: installing every package of a full install"));
  StartInstallWorker(kInstallAll);
  WaitForInstallWorker();
}

// Folders, the markup host and the window (or the quiet installation); returns when the stage
// is over.
void RunInterface(const RunSwitches& switches) {
  DiscoverFolders();
  DefineInstallDate();
  ChooseInstallPath(switches);

  IInterfaceDefinitionSet* definitions = nullptr;
  void* made = nullptr;
  if (RuntimeFactory() &&
      CreateEngineObject(kScriptHostClass, kInterfaceDefinitionSetInterface, &made) == 0)
    definitions = static_cast<IInterfaceDefinitionSet*>(made);
  if (!definitions) {
    ShowCritical("Corrupt temporary Orrery Enviornment - InterfaceDefinitionSet");
    ReportFatal(WideString(u"the engine made no InterfaceDefinitionSet"));
    return;
  }
  if (switches.quiet) {
    InstallQuietly();
  } else if (!RunInstallWindow(definitions, PayloadArchiveInstance())) {
    ReportFatal(WideString(u"the install window could not be shown (see the message box above)"));
  }
  // The worker may still install after the window is gone: it uses the events, the engine
  // and the payload, so it ends before any of them is released.
  WaitForInstallWorker();
  ClearEventRegistrations();
  definitions->Release();
}

void ReportLibraryTrust(bool searchRemoved, bool administrator) {
  ReportStep(WideString(searchRemoved
                            ? u"libraries: the current directory is out of the library search"
                            : u"libraries: this system cannot take the current directory out of "
                              u"the library search"));
  if (administrator)
    ReportStep(WideString(u"administrator rights: the engine is taken only from the run's own "
                          u"directory, never from the user's environment or registry"));
}

// Everything from the payload to the launch; returns the exit code.
int RunStages(const RunSwitches& switches) {
  if (!AcceptPayload()) {
    ShowMessageBox(NarrowString("Fatal Error..."),
                   NarrowString("The install data is corrupt!,\nPlease download the installer again!"),
                   kBoxOk);
    return kExitPayloadRefused;
  }
  ReportStep(WideString(u"payload accepted"));
  const bool environment = SetupEngineEnvironment();
  if (!environment) {
    ShowCritical("Failed to setup temporary Orrery environment! - Aborting");
    ReportFatal(WideString(u"the temporary engine environment could not be set up"));
  } else {
    ReportStep(WideString::Formatted(u"engine environment ready in %s",
                                     TextOf(EngineTempDirectory())));
  }
  ResetLaunchRequest();

  if (!environment || !PublishInstallerScriptObject()) {
    ShowCritical("Failed to Initialize installer script engine.");
    ReportFatal(WideString(u"the script object \"installer\" could not be published"));
  } else {
    SetExtractionDirectory(EngineTempDirectory());
    RunInterface(switches);
    SetExtractionDirectory(WideString());
  }

  if (environment) CleanupEngineEnvironment();
  ReleasePayload();
  if (LaunchProductAtEnd())
    ReportStep(WideString::Formatted(u"product started: %s", TextOf(LaunchAtEndCommand())));

  if (AnotherSetupWasRunning()) return kExitAnotherSetup;
  if (FatalReported()) return kExitFatal;
  if (!InstallStarted()) return kExitCancelled;
  if (!InstallEnded()) {
    ReportFatal(WideString(u"the installation was asked for but did not run"));
    return kExitFatal;
  }
  return FailedActions() == 0 ? kExitSuccess : kExitFatal;
}

}  // namespace

int RunInstaller(const WideString& commandLine) {
  // Before anything is loaded: a library planted in the current directory is never taken, and
  // an elevated run trusts nothing an ordinary user can write.
  const bool searchRemoved = RemoveCurrentDirectoryFromLibrarySearch();
  const bool administrator = RunsWithAdministratorRights();
  SearchUserWritablePlaces(!administrator);
  RunSwitches switches;
  ParseRunSwitches(commandLine, true, &switches);
  SetQuietBoxes(switches.quiet);
  OpenRunSupportLog(switches.logPath, switches.quiet, u"Auralis2 Setup.log", false);
  ReportStep(WideString::Formatted(u"Auralis2 Setup started: %s", TextOf(commandLine)));
  ReportLibraryTrust(searchRemoved, administrator);
  for (const WideString& unknown : switches.unknownSwitches)
    ReportStep(WideString::Formatted(u"switch %s is not known and is ignored", TextOf(unknown)));
  for (const WideString& argument : switches.arguments)
    ReportStep(WideString::Formatted(u"argument %s is not used", TextOf(argument)));

  const int code = RunStages(switches);
  if (FailedActions() != 0)
    ReportStep(WideString::Formatted(u"actions that FAILED: %d (the lines marked FAILED above)",
                                     FailedActions()));
  ReportStep(WideString::Formatted(u"exit code %d: %S", code, ExitCodeMeaning(code)));
  CloseSupportLog();
  return code;
}
