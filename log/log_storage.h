// What opening, saving and replacing the uninstall log ask of the machine besides the file
// stream itself: a new engine document, the recovery and the replacement of the log file, and
// the removal of a temporary file. The programs pass the machine's table; a build without Win32
// passes one over files in memory.
#pragma once

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

struct LogStorage {
  void* context;
  // A new, empty engine XML document with one reference, or null.
  IXmlDocument* (*newDocument)(void* context);
  // Puts a replacement of the log at path cut short back in order (RecoverLogFile's codes).
  int (*recover)(void* context, const WideString& path);
  // Replaces the log target by the file replacement (ReplaceLogFile).
  bool (*replace)(void* context, const WideString& target, const WideString& replacement);
  // Deletes a file that is no longer wanted. Returns true when it was deleted.
  bool (*discard)(void* context, const WideString& path);
  // True when the log's checkpoints may go to the journal beside it (log/log_journal.h), which
  // is read and written as a file of the machine; false: every checkpoint replaces the log.
  bool journal = false;
};

// Returns the machine's table: NewLogDocument, RecoverLogFile, ReplaceLogFile, DiscardFile,
// with the journal.
LogStorage SystemLogStorage();
