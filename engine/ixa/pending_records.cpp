#include "engine/ixa/pending_records.h"

#include "engine/ixa/conf_location.h"
#include "engine/ixa/library_conf.h"
#include "engine/ixa/runtime_state.h"

namespace {

struct PendingRecords {
  WideString confPath;  // the configuration they belong to; null when none is kept
  LibraryConf records;  // records only, in the order of the registrations
};

PendingRecords& Pending() {
  static PendingRecords pending;
  return pending;
}

}  // namespace

void KeepPendingRecord(const WideString& confPath, const WideString& path, const Guid* classes,
                       int32_t count) {
  LockHolder hold(RuntimeLock());
  PendingRecords& pending = Pending();
  if (!pending.confPath.IsNull() && !SamePath(pending.confPath, confPath)) WritePendingRecords();
  pending.confPath = confPath;
  ReplaceRecord(&pending.records, path, classes, count);
}

bool WritePendingRecords() {
  LockHolder hold(RuntimeLock());
  PendingRecords& pending = Pending();
  if (pending.confPath.IsNull()) return true;
  const WideString confPath = pending.confPath;
  const LibraryConf records = pending.records;
  pending = PendingRecords();

  LibraryConf conf;
  if (!ReadLibraryConf(confPath, &conf)) return false;
  for (int32_t i = 0; i < records.lines.Count(); ++i) {
    const ConfLine& line = records.lines[i];
    if (line.removed) continue;
    ReplaceRecord(&conf, line.path, line.classCount ? &records.classes[line.firstClass] : nullptr,
                  line.classCount);
  }
  if (!WriteLibraryConf(confPath, conf)) return false;
  ForgetOwnConf();
  return true;
}
