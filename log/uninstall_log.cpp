#include "log/uninstall_log.h"

#include "log/log_reading.h"
#include "log/log_schema.h"
#include "runtime/held.h"
#include "system/file_operations.h"
#include "system/file_replace.h"

namespace {

// Read and write access, no sharing, created empty when missing: the log stays locked until
// the save.
constexpr uint8_t kLogOpenMode = kStreamRead | kStreamWrite | kStreamOpenAlways;
// The temporary file is the save's own: replaced whole, shared with nobody.
constexpr uint8_t kTemporaryOpenMode = kStreamRead | kStreamWrite | kStreamCreateAlways;

// The configuration's names of a package; the record copies them.
constexpr NarrowChar kConfigId[] = "ID";
constexpr NarrowChar kConfigFriendlyName[] = "friendly_name";
constexpr NarrowChar kConfigName[] = "name";

const WideChar* TextOf(const WideString& text) { return text.IsNull() ? u"" : text.Data(); }

// The first child called name, or a new last one. With one reference, null when appending fails.
IXmlElement* FirstOrAppended(IXmlElement* parent, const NarrowChar* name) {
  IXmlElement* child = parent->GetChild(name, 0);
  return child ? child : parent->AppendChild(name);
}

// The "package" child of packages whose "ID" is the package's, or a new one named by
// "friendly_name" (else "name") and then "ID". An existing record keeps its name.
IXmlElement* PackageRecordFor(IXmlElement* packages, IXmlElement* package) {
  WideString id;
  package->GetAttribute(kConfigId, &id);
  if (IXmlElement* record = FindPackage(packages, id)) return record;
  WideString name;
  if (!package->GetAttribute(kConfigFriendlyName, &name) || name.Length() == 0)
    package->GetAttribute(kConfigName, &name);
  Held<IXmlElement> record(packages->AppendChild(kPackageElement));
  if (!record) return nullptr;
  if (!record->SetAttribute(kNameAttribute, TextOf(name)) ||
      !record->SetAttribute(kIdAttribute, TextOf(id))) {
    packages->RemoveChild(record.get());
    return nullptr;
  }
  return record.Take();
}

// Finds or makes the three elements below the root. Returns false when any is missing.
bool TakeRecords(UninstallLog* log, IXmlElement* package) {
  const Held<IXmlElement> root(log->document->GetRoot());
  if (!root) return false;
  const Held<IXmlElement> top(FirstOrAppended(root.get(), kLogElement));
  if (!top) return false;
  const Held<IXmlElement> packages(FirstOrAppended(top.get(), kPackagesElement));
  log->sharedList = FirstOrAppended(top.get(), kSharedListElement);
  if (packages) log->packageRecord = PackageRecordFor(packages.get(), package);
  return log->packageRecord && log->sharedList;
}

void Checkpoint(void* log) { CheckpointUninstallLog(static_cast<UninstallLog*>(log)); }

}  // namespace

UninstallLog::~UninstallLog() { ReleaseUninstallLog(this); }

WideString UninstallLogTemporaryPath(const WideString& logPath) {
  int nameStart = 0;
  int dot = -1;
  for (uint32_t i = 0; i < logPath.Length(); ++i) {
    const WideChar c = logPath.Data()[i];
    if (c == u'\\' || c == u'/') {
      nameStart = static_cast<int>(i) + 1;
      dot = -1;
    } else if (c == u'.') {
      dot = static_cast<int>(i);
    }
  }
  WideString temporary = dot > nameStart ? logPath.Mid(0, dot) : WideString(TextOf(logPath));
  temporary.Append(kLogTemporaryExtension);
  return temporary;
}

int OpenUninstallLogAt(const WideString& path, IXmlElement* package, UninstallLog* log,
                       const LogStorage& storage) {
  ReleaseUninstallLog(log);
  if (path.Length() == 0) return kLogNoPath;
  // Opening would create an empty log beside the only good copy, which the next recovery
  // would then take for stale and delete.
  if (storage.recover(storage.context, path) == kRecoverRestoreFailed) return kLogNotOpened;
  log->storage = storage;
  log->document = storage.newDocument(storage.context);
  if (!log->document) return kLogNoDocument;
  if (!log->file.Open(path, kLogOpenMode)) {
    ReleaseUninstallLog(log);
    return kLogNotOpened;
  }
  if (log->document->Load(&log->file) != 0) {
    ReleaseUninstallLog(log);
    return kLogMalformed;
  }
  if (!package || !TakeRecords(log, package)) {
    ReleaseUninstallLog(log);
    return kLogNoRecord;
  }
  log->path = path;
  return kLogOk;
}

int SaveUninstallLog(UninstallLog* log) {
  if (!log->document || (!log->packageRecord && !log->sharedList)) {
    log->file.Close();
    return kLogNothingToSave;
  }
  return SaveLogDocument(log->document, &log->file, log->path, log->storage);
}

int SaveLogDocument(IXmlDocument* document, FileStream* held, const WideString& path,
                    const LogStorage& storage) {
  // The log is only replaced once a complete copy is on disk, so a crash, a full disk or a
  // power cut during the write leaves every product's records as they were.
  const WideString temporaryPath = UninstallLogTemporaryPath(path);
  FileStream temporary;
  bool written = temporary.Open(temporaryPath, kTemporaryOpenMode);
  written = written && document->Save(&temporary, kXmlSaveLog) == 0;
  written = written && temporary.Flush();
  temporary.Close();
  held->Close();
  if (!written) {
    storage.discard(storage.context, temporaryPath);
    return kLogWriteFailed;
  }
  if (!storage.replace(storage.context, path, temporaryPath)) {
    storage.discard(storage.context, temporaryPath);
    return kLogReplaceFailed;
  }
  return kLogOk;
}

int CheckpointUninstallLog(UninstallLog* log) {
  const int saved = SaveUninstallLog(log);
  if (log->path.Length() == 0) return saved;
  if (!log->file.Open(log->path, kLogOpenMode) && saved == kLogOk) return kLogNotOpened;
  return saved;
}

void ReleaseUninstallLog(UninstallLog* log) {
  log->fileRecords.Forget();
  log->sharedFiles.Forget();
  if (log->packageRecord) log->packageRecord->Release();
  if (log->sharedList) log->sharedList->Release();
  if (log->document) log->document->Release();
  log->packageRecord = nullptr;
  log->sharedList = nullptr;
  log->document = nullptr;
  log->file.Close();
  log->path.Release();
  log->storage = LogStorage();
}

LogSaveCall LogCheckpointCall(UninstallLog* log) {
  LogSaveCall call;
  if (log) {
    call.save = Checkpoint;
    call.context = log;
  }
  return call;
}
