#include "uninstall/plan_runner.h"

#include "foundation/normalized_path.h"
#include "log/log_lock.h"
#include "log/log_paths.h"
#include "log/log_schema.h"
#include "system/file_operations.h"
#include "system/file_stream.h"
#include "system/message_box.h"
#include "system/path_spellings.h"
#include "system/protected_folders.h"
#include "system/support_log.h"
#include "uninstall/guarded_plan_effects.h"
#include "uninstall/log_update.h"
#include "uninstall/logged_plan_effects.h"
#include "uninstall/plan_commands.h"
#include "uninstall/plan_effects.h"
#include "uninstall/plan_report.h"
#include "uninstall/plan_text.h"
#include "uninstall/uninstall_files.h"
#include "uninstall/uninstall_report.h"

namespace {

const WideChar* TextOf(const WideString& text) { return text.IsNull() ? u"" : text.Data(); }

// Opened without sharing, so that no other run reads or rewrites the plan meanwhile.
constexpr uint8_t kPlanMode = kStreamRead | kStreamOpenExisting;

// Reads the plan; true with *text set when it has the byte-order mark. *text is untouched on
// false.
bool ReadPlan(const WideString& path, WideString* text) {
  FileStream plan;
  if (path.Length() == 0 || !plan.Open(path, kPlanMode)) return false;
  uint32_t size = 0;
  const uint8_t* content = nullptr;
  if (!plan.Size(&size) || size < 2 || !plan.MapContent(&content, &size)) return false;
  return DecodePlanText(content, size, text);
}

// True when given names the plan file expected, both resolved as the system resolves them.
bool IsThePlanFile(const WideString& given, const WideString& expected) {
  WideString givenFull;
  WideString expectedFull;
  if (!ReadFullPath(given, &givenFull) || !ReadFullPath(expected, &expectedFull)) return false;
  return SameNormalizedPath(NormalizePath(givenFull), NormalizePath(expectedFull));
}

// Puts the removal into the log. A plan that names its packages has it applied to the log as it
// is now, keeping what stayed and what other installs added since the plan was written; the
// working copy, taken before, is only the fallback (and all a plan without packages has).
// Returns false when the log could be neither updated nor replaced.
bool UpdateLog(const WideString& log, const WideString& working, const PlanOutcome* outcome) {
  if (outcome->packages.Count() != 0) {
    int32_t kept = 0;
    const int updated = UpdateLogAfterPlan(log, *outcome, &kept);
    if (updated == 0) {
      DeleteOneFile(working);
      NoteUninstallStep(WideString::Formatted(
          u"uninstall log \"%s\" updated: %d packages removed, %d kept with the items that "
          u"stayed",
          log.Data(), outcome->packages.Count() - kept, kept));
      return true;
    }
    NoteUninstallStep(WideString::Formatted(
        u"uninstall log \"%s\" could not be %s; its edited copy \"%s\" is put in its place, "
        u"without the records of items that stayed or added since the plan was written",
        TextOf(log), updated == kLogUpdateNotSaved ? u"saved" : u"read", TextOf(working)));
  }
  if (ReplaceLogFile(log, working)) {
    NoteUninstallStep(WideString::Formatted(u"uninstall log \"%s\" replaced by its edited copy",
                                            TextOf(log)));
    return true;
  }
  NoteUninstallStep(WideString::Formatted(
      u"uninstall log \"%s\": FAILED - it could not be replaced by its edited copy \"%s\"",
      TextOf(log), TextOf(working)));
  return false;
}

}  // namespace

int ExecutePlan(const StringList& tokens, const WideString& logPath,
                const WideString& workingCopyPath, const WideString& expectedPlanPath) {
  if (tokens.Count() < 2) return kExitFatal;
  const WideString& planPath = tokens[1];
  // Only the plan the interactive run writes is carried out and deleted: a file dropped on the
  // program, or named on its command line, is no plan of ours.
  const WideString expected =
      expectedPlanPath.IsNull() ? SystemDirectoryFile(kPlanFileName) : expectedPlanPath;
  if (!IsThePlanFile(planPath, expected)) {
    NoteUninstallFailure(WideString::Formatted(
        u"\"%s\" is not the removal plan \"%s\": it was left untouched and nothing was changed",
        planPath.IsNull() ? u"" : planPath.Data(), expected.IsNull() ? u"" : expected.Data()));
    return kExitFatal;
  }
  WideString text;
  if (!ReadPlan(planPath, &text)) {
    NoteUninstallFailure(WideString::Formatted(
        u"the removal plan \"%s\" is missing, held open by another program or not a plan",
        TextOf(planPath)));
    return kExitFatal;
  }
  // Held until the log is updated, so that no setup adds records while this run edits the log.
  // A run that cannot get it leaves the plan where it is and changes nothing.
  SetupLock lock;
  if (!WaitForLogLock(&lock, WideString(u"Auralis2 Uninstall"))) {
    NoteUninstallFailure(WideString(u"another setup or uninstall held the uninstall log; nothing "
                                    u"was removed"));
    return kExitAnotherSetup;
  }
  // Gone before any command runs: a plan is carried out at most once.
  DeleteOneFile(planPath);
  NoteUninstallStep(WideString::Formatted(u"removal plan \"%s\" read and deleted", planPath.Data()));

  SystemEffectsState state;
  LoggedEffectsState logged;
  logged.inner = SystemPlanEffects(&state);
  GuardedEffectsState guarded;
  guarded.inner = LoggedPlanEffects(&logged);
  ReadProtectedFolders(&guarded.folders);
  PlanOutcome outcome;
  RunPlanCommands(text, GuardedPlanEffects(&guarded), &outcome);
  for (const WideString& line : outcome.unreadable)
    NoteUninstallStep(WideString::Formatted(u"removal plan %s: FAILED - it could not be read and "
                                            u"was skipped", line.Data()));

  const WideString log = logPath.IsNull() ? UninstallLogPath() : logPath;
  const WideString working = workingCopyPath.IsNull() ? LogWorkingCopyPath() : workingCopyPath;
  if (!UpdateLog(log, working, &outcome)) {
    // Without a path the user is told the log's own name (without its leading separator).
    outcome.failed.Add(log.Length() != 0 ? log : WideString(kLogFileName + 1));
  }

  ShowMessageBox(WideString(kPlanReportCaption), PlanReportText(outcome), kBoxOk);
  if (outcome.failed.Count() != 0) {
    NoteUninstallStep(WideString::Formatted(
        u"items not removed: %d (the lines marked FAILED above)", outcome.failed.Count()));
    return kExitFatal;
  }
  return logged.scheduled != 0 ? kExitRestartNeeded : kExitSuccess;
}
