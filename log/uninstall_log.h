// The machine-wide uninstall log "OrreryUninstall.xml" in the system directory, as the installer
// writes it: opened for one top-level package, checkpointed in the middle and saved so that no
// crash, full disk or power cut can leave the machine without a complete log. Its layout is in
// log/log_schema.h.
#pragma once

#include "foundation/strings.h"
#include "log/log_document.h"
#include "log/log_journal.h"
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
  // The checkpoints' journal (log/log_journal.h): the text the log file holds (its length and
  // checksum), that text with the journal's entries (what a process ended now would leave),
  // and the journal file, open without sharing while it holds entries.
  uint32_t baseLength = 0;
  uint32_t baseChecksum = 0;
  LogText saved;
  LogText scratch;                       // the text of the next checkpoint (its block kept)
  FileStream journal;
  uint32_t journalBytes = 0;
  int32_t journalEntries = 0;
  bool journalBroken = false;            // a write of the journal failed: checkpoints replace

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

// Turns the open log to the record of package (found by its "ID", or a new one named as the open
// names it), keeping the document, the shared list, the lock and the journal: an install run
// keeps one log open from one top-level package to the next instead of loading and saving it
// whole for each. Returns kLogOk, or kLogNoRecord with no package record (the log stays open).
int SwitchUninstallLogPackage(UninstallLog* log, IXmlElement* package);

// Writes the document to the temporary file, flushes and closes it, closes the log and replaces
// the log by the temporary file, then deletes the journal. Returns kLogOk, or a negative code
// with the log on disk as it was before (the journal kept) and no temporary file left. A log
// whose text is the one on disk already is not written again. The log file and the journal
// are closed afterwards either way; the document stays until ReleaseUninstallLog.
int SaveUninstallLog(UninstallLog* log);

// The save of SaveUninstallLog for any loaded log document: writes document to the temporary
// file of path, flushes and closes it, closes held (the log file as it was opened for the
// edit) and replaces the log at path by the temporary file through storage. Returns kLogOk,
// kLogWriteFailed or kLogReplaceFailed, with the log on disk as it was before and no temporary
// file left on failure.
int SaveLogDocument(IXmlDocument* document, FileStream* held, const WideString& path,
                    const LogStorage& storage = SystemLogStorage());

// Makes what is recorded so far durable and keeps the log open and locked for the rest of the
// package, so that a process ended in the middle of the package leaves a log (with its journal)
// that already holds these records. With a storage that journals, the change since the last
// checkpoint goes to the journal as one flushed entry, and nothing is written when nothing
// changed; the log is replaced as SaveUninstallLog does when the journal has grown as long as
// the log (so folding it stays cheap) or a journal write failed. Returns kLogOk or
// SaveUninstallLog's codes (kLogNotOpened when a replacement worked but the log could not be
// held again).
int CheckpointUninstallLog(UninstallLog* log);

// Drops the records and the document and closes the file; *log is then empty. Safe to repeat.
void ReleaseUninstallLog(UninstallLog* log);

// The save call that checkpoints log (CheckpointUninstallLog) for a change that records first;
// an empty call for a null log.
LogSaveCall LogCheckpointCall(UninstallLog* log);
