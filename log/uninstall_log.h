// The machine-wide uninstall log "OrreryUninstall.xml" in the system directory, as the installer
// writes it: opened for one top-level package, checkpointed in the middle and saved so that no
// crash, full disk or power cut can leave the machine without a complete log. Its layout is in
// log/log_schema.h.
#pragma once

#include "foundation/strings.h"
#include "log/log_document.h"
#include "log/log_paths.h"
#include "log/log_save_call.h"
#include "log/log_storage.h"
#include "log/record_index.h"
#include "runtime/engine_interfaces.h"
#include "system/file_stream.h"

// One open log. The file stays open without sharing from the open to the save, so no other
// program (an uninstaller started meanwhile) reads a log that is about to change. The element
// pointers hold one reference each; ReleaseUninstallLog drops them all. Engine objects: release
// the log before the runtime is unbound.
struct UninstallLog {
  IXmlDocument* document = nullptr;
  IXmlElement* packageRecord = nullptr;  // the "package" element of the package being installed
  IXmlElement* sharedList = nullptr;     // the "files" element
  FileStream file;                       // the log itself, held open and locked until the save
  WideString path;                       // the log's path
  LogStorage storage{};                  // what the open gave: used by the saves
  RecordIndex fileRecords;               // the package record's "file" records by path
  RecordIndex sharedFiles;               // the shared list's "file" entries by path

  UninstallLog() = default;
  ~UninstallLog();
};

// Results of OpenUninstallLog and SaveUninstallLog.
enum : int {
  kLogOk = 0,
  kLogNoPath = -1,         // the system directory cannot be read
  kLogNotOpened = -2,      // the log file cannot be opened or created
  kLogNoDocument = -3,     // the engine's XML document cannot be created
  kLogMalformed = -4,      // the file does not load as an XML document (it is left as it is)
  kLogNoRecord = -5,       // the package record or the lists could not be made
  kLogNothingToSave = -6,  // no package record and no shared list
  kLogWriteFailed = -7,    // the temporary file could not be written and flushed (removed again)
  kLogReplaceFailed = -8,  // the log could not be replaced (it keeps its previous content)
};

// Returns the file a save writes first: the log's path with the extension of its name replaced
// by ".tmp" ("...\OrreryUninstall.tmp"); ".tmp" is appended to a name without extension.
WideString UninstallLogTemporaryPath(const WideString& logPath);

// Opens the log at path for the configuration's package element (its "ID", and
// "friendly_name" or else "name"), through storage (kept for the saves). Returns kLogOk with
// the document, the package record and the shared list set and the file held open; on failure
// a negative code with *log released (no document, no records, file closed) and the file's
// content unchanged (a missing log is created empty, as the first install does).
int OpenUninstallLogAt(const WideString& path, IXmlElement* package, UninstallLog* log,
                       const LogStorage& storage = SystemLogStorage());
// The same for the log at UninstallLogPath(), through the machine's storage.
inline int OpenUninstallLog(IXmlElement* package, UninstallLog* log) {
  return OpenUninstallLogAt(UninstallLogPath(), package, log);
}

// Writes the document to the temporary file, flushes and closes it, closes the log and replaces
// the log by the temporary file. Returns kLogOk, or a negative code with the log on disk as it
// was before and no temporary file left. The log file is closed afterwards either way; the
// document stays until ReleaseUninstallLog.
int SaveUninstallLog(UninstallLog* log);

// The save of SaveUninstallLog for any loaded log document: writes document to the temporary
// file of path, flushes and closes it, closes held (the log file as it was opened for the
// edit) and replaces the log at path by the temporary file through storage. Returns kLogOk,
// kLogWriteFailed or kLogReplaceFailed, with the log on disk as it was before and no temporary
// file left on failure.
int SaveLogDocument(IXmlDocument* document, FileStream* held, const WideString& path,
                    const LogStorage& storage = SystemLogStorage());

// Saves what is recorded so far, as SaveUninstallLog does, and then holds the log open and
// locked again for the rest of the package, so that a process ended in the middle of the
// package leaves a log that already holds these records. Returns SaveUninstallLog's result
// (kLogNotOpened when the save worked but the log could not be held again).
int CheckpointUninstallLog(UninstallLog* log);

// Drops the records and the document and closes the file; *log is then empty. Safe to repeat.
void ReleaseUninstallLog(UninstallLog* log);

// The save call that checkpoints log (CheckpointUninstallLog) for a change that records first;
// an empty call for a null log.
LogSaveCall LogCheckpointCall(UninstallLog* log);
