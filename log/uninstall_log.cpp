#include "log/uninstall_log.h"

#include <cstring>

#include "log/log_reading.h"
#include "log/log_schema.h"
#include "runtime/held.h"
#include "system/file_operations.h"
#include "system/file_replace.h"

namespace {

// Read and write access, no sharing, created empty when missing: the log stays locked until
// the save.
constexpr uint8_t kLogOpenMode = kStreamRead | kStreamWrite | kStreamOpenAlways;
// The journal is this log's own while it holds entries: it may be read meanwhile, never written
// or folded (a fold opens it without sharing).
constexpr uint8_t kJournalOpenMode =
    kStreamRead | kStreamWrite | kStreamCreateAlways | kStreamShareRead;
// A journal this long is folded by replacing the log (which then costs about one save), so
// that folding it after a crash stays as cheap as a save; each entry is checked against the
// whole text.
constexpr uint32_t kJournalLeastBytes = 64 * 1024;
constexpr int32_t kJournalMostEntries = 1024;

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

// The document's "UninstallLog" element, found or made, with one reference; null when missing.
IXmlElement* LogTop(IXmlDocument* document) {
  const Held<IXmlElement> root(document->GetRoot());
  return root ? FirstOrAppended(root.get(), kLogElement) : nullptr;
}

// Finds or makes the three elements below the root. Returns false when any is missing.
bool TakeRecords(UninstallLog* log, IXmlElement* package) {
  const Held<IXmlElement> top(LogTop(log->document));
  if (!top) return false;
  const Held<IXmlElement> packages(FirstOrAppended(top.get(), kPackagesElement));
  log->sharedList = FirstOrAppended(top.get(), kSharedListElement);
  if (packages) log->packageRecord = PackageRecordFor(packages.get(), package);
  return log->packageRecord && log->sharedList;
}

void Checkpoint(void* log) { CheckpointUninstallLog(static_cast<UninstallLog*>(log)); }

bool SameText(const LogText& a, const LogText& b) {
  return a.Length() == b.Length() && (a.Length() == 0 || std::memcmp(a.Bytes(), b.Bytes(), a.Length()) == 0);
}

// Takes bytes as what the log file holds; the journal starts empty from them.
void TakeAsBase(UninstallLog* log, const uint8_t* bytes, uint32_t length) {
  log->baseLength = length;
  log->baseChecksum = LogTextChecksum(bytes, length);
  log->journalBroken = !log->saved.Assign(bytes, length);
}

// Once the log file holds every entry of the journal this log wrote, the journal goes.
void DropJournal(UninstallLog* log) {
  const bool wrote = log->journal.IsOpen() || log->journalEntries > 0;
  log->journal.Close();
  if (wrote) log->storage.discard(log->storage.context, LogJournalPath(log->path));
  log->journalBytes = 0;
  log->journalEntries = 0;
}

// The log is only replaced once a complete copy is on disk, so a crash, a full disk or a power
// cut during the write leaves every product's records as they were: text goes to the temporary
// file of path and is flushed, held (the log as opened for the edit) is closed, and the log is
// replaced through storage. Returns kLogOk, kLogWriteFailed or kLogReplaceFailed, with the log
// as it was and no temporary file left on failure.
int ReplaceByText(const LogText& text, FileStream* held, const WideString& path,
                  const LogStorage& storage) {
  const WideString temporaryPath = UninstallLogTemporaryPath(path);
  const bool written = text.WriteFlushed(temporaryPath);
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

// Replaces the log file by text (written to the temporary file and flushed first) and drops
// the journal. The log file is closed afterwards. Returns kLogOk, kLogWriteFailed or
// kLogReplaceFailed (the log and the journal on disk as they were).
int ReplaceWithText(UninstallLog* log, const LogText& text) {
  if (text.Length() == log->baseLength &&
      LogTextChecksum(text.Bytes(), text.Length()) == log->baseChecksum) {
    // The file holds this text already; a journal's entries came to nothing.
    log->file.Close();
    DropJournal(log);
    log->saved.Assign(text.Bytes(), text.Length());
    return kLogOk;
  }
  const int replaced = ReplaceByText(text, &log->file, log->path, log->storage);
  if (replaced != kLogOk) return replaced;
  DropJournal(log);
  TakeAsBase(log, text.Bytes(), text.Length());
  return kLogOk;
}

// Appends the change from the saved text to text as one flushed journal entry. Returns false
// when the journal could not be written; the entries before stay good.
bool JournalChange(UninstallLog* log, const LogText& text) {
  LogText entry;
  const bool opening = !log->journal.IsOpen();
  if (opening && !log->journal.Open(LogJournalPath(log->path), kJournalOpenMode)) return false;
  if ((opening && !AppendJournalHeader(log->baseLength, log->baseChecksum, &entry)) ||
      !AppendJournalEntry(log->saved, text, &entry))
    return false;
  uint32_t count = 0;
  if (!log->journal.Write(entry.Bytes(), entry.Length(), &count) || count != entry.Length() ||
      !log->journal.Flush())
    return false;
  log->journalBytes += entry.Length();
  ++log->journalEntries;
  return true;
}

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
  // A reader of the log (another setup starting up) holds it for a moment.
  bool opened = log->file.Open(path, kLogOpenMode);
  for (int step = 0; !opened && WaitedForLogReader(step, false); ++step)
    opened = log->file.Open(path, kLogOpenMode);
  if (!opened) {
    ReleaseUninstallLog(log);
    return kLogNotOpened;
  }
  if (log->document->Load(&log->file) != 0) {
    ReleaseUninstallLog(log);
    return kLogMalformed;
  }
  if (storage.journal) {
    const uint8_t* content = nullptr;
    uint32_t length = 0;
    if (log->file.MapContent(&content, &length))
      TakeAsBase(log, content, length);
    else
      log->journalBroken = true;
    log->file.UnmapContent();
  }
  if (!package || !TakeRecords(log, package)) {
    ReleaseUninstallLog(log);
    return kLogNoRecord;
  }
  log->path = path;
  return kLogOk;
}

int SwitchUninstallLogPackage(UninstallLog* log, IXmlElement* package) {
  log->fileRecords.Forget();
  if (log->packageRecord) log->packageRecord->Release();
  log->packageRecord = nullptr;
  if (!log->document || !package) return kLogNoRecord;
  const Held<IXmlElement> top(LogTop(log->document));
  const Held<IXmlElement> packages(top ? FirstOrAppended(top.get(), kPackagesElement) : nullptr);
  if (packages) log->packageRecord = PackageRecordFor(packages.get(), package);
  return log->packageRecord ? kLogOk : kLogNoRecord;
}

int SaveUninstallLog(UninstallLog* log) {
  if (!log->document || (!log->packageRecord && !log->sharedList)) {
    log->file.Close();
    log->journal.Close();
    return kLogNothingToSave;
  }
  if (!log->storage.journal)
    return SaveLogDocument(log->document, &log->file, log->path, log->storage);
  int saved = kLogWriteFailed;
  if (log->scratch.SaveDocument(log->document)) saved = ReplaceWithText(log, log->scratch);
  log->file.Close();
  log->journal.Close();
  return saved;
}

int SaveLogDocument(IXmlDocument* document, FileStream* held, const WideString& path,
                    const LogStorage& storage) {
  LogText text;
  if (!text.SaveDocument(document)) {
    held->Close();
    return kLogWriteFailed;
  }
  return ReplaceByText(text, held, path, storage);
}

int CheckpointUninstallLog(UninstallLog* log) {
  int saved;
  if (log->storage.journal && log->document && log->file.IsOpen() &&
      (log->packageRecord || log->sharedList)) {
    if (!log->scratch.SaveDocument(log->document)) return kLogWriteFailed;
    if (SameText(log->scratch, log->saved)) return kLogOk;
    const uint32_t longest =
        log->scratch.Length() > kJournalLeastBytes ? log->scratch.Length() : kJournalLeastBytes;
    if (!log->journalBroken && log->journalEntries < kJournalMostEntries &&
        log->journalBytes < longest) {
      if (JournalChange(log, log->scratch)) {
        log->saved.Swap(&log->scratch);
        return kLogOk;
      }
      // What a failed write left at the journal's end hides every later entry: the log is
      // replaced instead, which also drops the journal.
      log->journalBroken = true;
    }
    saved = ReplaceWithText(log, log->scratch);
  } else {
    saved = SaveUninstallLog(log);
  }
  if (log->path.Length() == 0) return saved;
  if (!log->file.Open(log->path, kLogOpenMode) && saved == kLogOk) return kLogNotOpened;
  return saved;
}

void ReleaseUninstallLog(UninstallLog* log) {
  // A journal left here holds records the log file lacks: the next opener folds it in.
  log->journal.Close();
  log->journalBytes = 0;
  log->journalEntries = 0;
  log->journalBroken = false;
  log->saved.Clear();
  log->scratch.Clear();
  log->baseLength = 0;
  log->baseChecksum = 0;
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
