#include "uninstall/uninstaller_startup.h"

#include <new>

#include "foundation/exit_codes.h"
#include "foundation/run_switches.h"
#include "runtime/runtime_loader.h"
#include "runtime/runtime_search.h"
#include "system/administrator.h"
#include "system/environment.h"
#include "system/library.h"
#include "system/message_box.h"
#include "system/paths.h"
#include "system/running_program.h"
#include "system/special_folders.h"
#include "system/support_log.h"
#include "uninstall/engine_copy.h"
#include "uninstall/engine_location.h"
#include "uninstall/plan_runner.h"
#include "uninstall/quiet_uninstall.h"
#include "uninstall/relaunch.h"
#include "uninstall/uninstall_report.h"
#include "uninstall/uninstall_window.h"
#include "uninstall/uninstaller_script_object.h"

namespace {

const WideChar* TextOrNull(const WideString& text) {
  return text.Length() ? text.Data() : nullptr;
}

const WideChar* TextOf(const WideString& text) { return text.IsNull() ? u"" : text.Data(); }

// The executing run keeps this run's quiet mode and writes to the same support log.
WideString SwitchesForExecutingRun(const RunSwitches& switches) {
  WideString text(u"");
  if (switches.quiet) text.Append(u" /S");
  const WideString log = SupportLogPath();
  if (log.Length() != 0) text.AppendFormat(u" \"/LOG=%s\"", log.Data());
  return text;
}

// Starts the executing run and waits for it; returns its exit code.
int RunExecutingRun(const RunSwitches& switches) {
  // Neither run may stand in a folder that the removal deletes.
  WideString system;
  if (ReadSystemDirectory(&system)) SetCurrentPath(system);
  const WideString added = SwitchesForExecutingRun(switches);
  NoteUninstallStep(WideString::Formatted(u"starting the executing run: %s%s",
                                          TextOf(RelaunchCommandLine()), added.Data()));
  uint32_t code = 0;
  if (!RunRelaunch(added, &code)) {
    NoteUninstallFailure(WideString(u"the executing run could not be started; the removal plan "
                                    u"stays in the system directory"));
    return kExitFatal;
  }
  NoteUninstallStep(WideString::Formatted(u"the executing run ended with exit code %u", code));
  return static_cast<int>(code);
}

int RunInteractive(const RunSwitches& switches) {
  if (!UserWritablePlacesSearched()) {
    // The user's environment must not name the runtime nor the configuration that decides
    // which libraries the runtime loads.
    SetEnvironmentText(u"IXA_SHARED_PATH", nullptr);
    SetEnvironmentText(u"IXA_LIBRARY_PATH", nullptr);
  }
  WideString program;
  ReadRunningProgramPath(&program);
  const EngineLocation engine = LocateInstalledEngine(ProductDirectoryOf(program));
  // Libraries of the engine that import each other find one another there, now that the
  // current directory is out of the search.
  AddTrustedLibraryDirectory(engine.runtimeDirectory);
  if (!BindRuntime(TextOrNull(engine.configurationDirectory), TextOrNull(engine.runtimeDirectory))) {
    NoteUninstallFailure(WideString::Formatted(
        u"the engine installed with the product could not be loaded (looked for ixa.dll in "
        u"\"%s\" and its folder \"orrery\")",
        TextOf(ProductDirectoryOf(program))));
    return kExitFatal;
  }
  NoteUninstallStep(WideString::Formatted(u"engine loaded from \"%s\"",
                                          TextOf(engine.runtimeDirectory)));

  int result = kExitFatal;
  UninstallerScriptObject* object = new (std::nothrow) UninstallerScriptObject();
  if (object) {
    object->AddReference();
    result = switches.quiet ? RunQuietUninstall(object) : RunUninstallWindow(object);
    object->Release();
  }

  UnbindRuntime();
  if (RelaunchCommandLine().Length() != 0) return RunExecutingRun(switches);
  if (UninstallFailureNoted()) return kExitFatal;
  return result;
}

}  // namespace

int RunUninstaller(const WideString& commandLine) {
  // Before anything is loaded: a library planted in the current directory is never taken, and
  // an elevated run trusts nothing an ordinary user can write.
  const bool searchRemoved = RemoveCurrentDirectoryFromLibrarySearch();
  const bool administrator = RunsWithAdministratorRights();
  SearchUserWritablePlaces(!administrator);
  RunSwitches switches;
  ParseRunSwitches(commandLine, false, &switches);
  const bool executing = switches.arguments.Count() != 0;
  SetQuietBoxes(switches.quiet);
  // The executing run adds to the log of the run that started it.
  OpenRunSupportLog(switches.logPath, switches.quiet, u"Auralis2 Uninstall.log", executing);
  NoteUninstallStep(WideString::Formatted(u"Auralis2 Uninstall started (%s): %s",
                                          executing ? u"executing run" : switches.quiet
                                                                             ? u"quiet run"
                                                                             : u"interactive run",
                                          TextOf(commandLine)));
  if (!searchRemoved)
    NoteUninstallStep(WideString(u"libraries: this system cannot take the current directory out "
                                 u"of the library search"));
  if (administrator)
    NoteUninstallStep(WideString(u"administrator rights: the engine is taken only from beside "
                                 u"the uninstaller or the machine's registry, never from the "
                                 u"user's environment or registry"));
  for (const WideString& unknown : switches.unknownSwitches)
    NoteUninstallStep(WideString::Formatted(u"switch %s is not known and is ignored", TextOf(unknown)));

  int code = kExitFatal;
  if (executing) {
    // The plan is the first word after the program that is no switch.
    StringList tokens;
    tokens.Add(WideString(u""));
    tokens.Add(switches.arguments[0]);
    // The engine only edits the log at the end; without it the run falls back to the copy.
    WideString program;
    WideString engineCopy;
    const bool bound = ReadRunningProgramPath(&program) && BindEngineCopy(program, &engineCopy);
    if (!bound)
      NoteUninstallStep(WideString(u"the engine could not be copied for the executing run; the "
                                   u"uninstall log will be replaced by its edited copy"));
    code = ExecutePlan(tokens);
    ReleaseEngineCopy(engineCopy);
  } else {
    code = RunInteractive(switches);
  }
  NoteUninstallStep(WideString::Formatted(u"exit code %d: %S", code, ExitCodeMeaning(code)));
  CloseSupportLog();
  return code;
}
