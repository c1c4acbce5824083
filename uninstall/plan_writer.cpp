#include "uninstall/plan_writer.h"

#include "log/log_file.h"
#include "log/log_paths.h"
#include "log/working_copy.h"
#include "system/file_operations.h"
#include "system/message_box.h"
#include "system/running_program.h"
#include "uninstall/component_unregistration.h"
#include "uninstall/plan_commands.h"
#include "uninstall/plan_fields.h"
#include "uninstall/plan_file.h"
#include "uninstall/plan_generation.h"
#include "uninstall/uninstall_files.h"

namespace {

bool ConfirmWithBox(void* context, const WideString& directory, bool quietYes) {
  WideString text(u"Delete ");
  text.Append(directory.IsNull() ? u"" : directory.Data());
  text.Append(u" and it's contents?");
  // A box that cannot be shown answers 0, which keeps the directory like a No; a quiet run
  // answers No (the default button) unless the configuration said yes.
  return ShowMessageBox(WideString(u"Auralis2 Uninstall"), text, kBoxYesNo | kBoxDefaultSecond,
                        quietYes ? kAnswerYes : kAnswerNo) == kAnswerYes;
}

int FailedPlan(const WideString& workingCopy) {
  if (workingCopy.Length() != 0) DeleteOneFile(workingCopy);
  return kPlanNotWritten;
}

WideString Quoted(const WideString& first, const WideString& second) {
  return WideString::Formatted(u"\"%s\" \"%s\"", first.Data(), second.Data());
}

}  // namespace

int GeneratePlan(const StringList& selectedIds, IWindow* window, WideString* relaunchCommandLine,
                 const WideString& logPath, const WideString& workingCopyPath,
                 const WideString& planPath) {
  const WideString log = logPath.IsNull() ? UninstallLogPath() : logPath;
  const WideString working = workingCopyPath.IsNull() ? LogWorkingCopyPath() : workingCopyPath;
  const WideString plan = planPath.IsNull() ? SystemDirectoryFile(kPlanFileName) : planPath;
  WideString program;
  if (plan.Length() == 0 || !ReadRunningProgramPath(&program)) return FailedPlan(working);

  // A working copy left behind by a failed call would be put in place of the log by any
  // executing run that came later, with the state of the log at this moment.
  if (!CopyLogToWorkingCopy(log, working)) return FailedPlan(working);
  LogFile copy;
  if (!OpenWorkingCopy(working, &copy)) return FailedPlan(working);
  PlanDraft draft;
  const PlanWalkEffects effects = {nullptr, ConfirmWithBox, nullptr};
  WalkSelectedPackages(copy.packages, copy.files, selectedIds, effects, &draft);
  // Without a selection the copy stays byte for byte the log it was taken from.
  const bool saved = selectedIds.Count() == 0 || SaveWorkingCopy(&copy);
  ReleaseLogFile(&copy);
  // The packages first: the executing run applies their removal to the log as it then is.
  WideString text(u"");
  for (const WideString& id : draft.packages) {
    text.Append(u"package ");
    AppendQuotedField(&text, id);
    text.Append(u"\n");
  }
  if (!draft.text.IsNull()) text.Append(draft.text.Data());
  if (!saved || !WritePlanFile(plan, text)) return FailedPlan(working);

  // Only now that the plan will run: a component unregistered for a plan that never runs would
  // leave an installed product that no longer works.
  StringList stillRegistered;
  UnregisterComponents(draft.components, draft.componentDirectories, &stillRegistered);
  // The executing run reports these among the items it could not remove.
  WideString failures;
  for (const WideString& component : stillRegistered) {
    failures.Append(kUnregistrationFailedCommand);
    failures.Append(u" ");
    AppendQuotedField(&failures, component);
    failures.Append(u"\n");
  }
  if (failures.Length() != 0) AppendToPlanFile(plan, failures);
  *relaunchCommandLine = Quoted(program, plan);
  if (window) window->Request(kWindowRequestClose);
  return 0;
}
