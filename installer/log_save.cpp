#include "installer/log_save.h"

#include "installer/uninstall_log.h"

namespace {

void SaveLog(void* log) { CheckpointUninstallLog(static_cast<UninstallLog*>(log)); }

}  // namespace

LogSaveCall LogSaveCallFor(const ExecutionContext& context) {
  LogSaveCall call;
  if (context.log && context.packageRecord) {
    call.save = SaveLog;
    call.context = context.log;
  }
  return call;
}
