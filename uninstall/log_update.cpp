#include "uninstall/log_update.h"

#include "log/log_file.h"
#include "log/log_paths.h"
#include "log/log_reading.h"
#include "log/uninstall_log.h"
#include "system/file_replace.h"
#include "uninstall/plan_fields.h"
#include "uninstall/plan_generation.h"

namespace {

constexpr uint8_t kEditMode = kStreamRead | kStreamWrite | kStreamOpenExisting;

// Every folder question was answered when the plan was written; an "rmtree" line that was not
// in the plan is not among the items that stayed, so answering yes keeps nothing extra.
bool AnsweredInPlan(void*, const WideString&, bool) { return true; }

bool ItemStayed(void* context, const WideString& line) {
  const StringList& stayed = static_cast<const PlanOutcome*>(context)->stayed;
  if (stayed.Count() == 0) return false;
  // Read back as the executing run read the line, so that both give the same key.
  uint32_t length = line.Length();
  if (length != 0 && line.Data()[length - 1] == u'\n') --length;
  StringList fields;
  if (!SplitPlanLine(line.Data(), length, &fields)) return false;
  const WideString key = PlanLineKey(fields, 0, fields.Count());
  for (const WideString& item : stayed)
    if (item.Equals(key)) return true;
  return false;
}

}  // namespace

int UpdateLogAfterPlan(const WideString& logPath, const PlanOutcome& outcome, int32_t* kept) {
  if (kept) *kept = 0;
  if (logPath.Length() == 0 || RecoverLogFile(logPath) == kRecoverRestoreFailed)
    return kLogUpdateNotLoaded;
  LogFile log;
  if (LoadLogFile(logPath, kEditMode, &log) != kLogFileOk || !log.packages || !log.files)
    return kLogUpdateNotLoaded;
  const PlanWalkEffects effects = {const_cast<PlanOutcome*>(&outcome), AnsweredInPlan, ItemStayed};
  PlanDraft draft;
  const int32_t before = CountPackages(log.packages);
  WalkSelectedPackages(log.packages, log.files, outcome.packages, effects, &draft);
  const int32_t left = CountPackages(log.packages) - (before - draft.packages.Count());
  if (SaveLogDocument(log.document, &log.file, logPath) != kLogOk) return kLogUpdateNotSaved;
  if (kept) *kept = left > 0 ? left : 0;
  return 0;
}
