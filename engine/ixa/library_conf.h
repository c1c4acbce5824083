// The runtime's library configuration, the file "ixalib.conf".
//
// Format: UTF-8 text, one line per registered component library, lines ending in LF (a CR in
// front of the LF is accepted on reading). A record is the library's full path followed by the
// identifiers of the classes it serves, each after one TAB:
//
//   C:\Program Files\Auralis2\lamina.dll<TAB>{5D24FC4D-FB2F-4783-9D75-0B034132082E}
//
// A path cannot hold a TAB (control characters are not allowed in file names), so the TAB
// separates safely. A record may list no class. Empty lines, lines starting with "#" and lines
// that are not a valid record (bad UTF-8, a malformed identifier) are no records: they are kept
// unchanged when the file is rewritten. Paths compare without regard to case.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// One line of the file. For a record, its classes are conf.classes[firstClass, +classCount).
struct ConfLine {
  NarrowString raw;        // no record: the bytes as read, without the line end
  WideString path;         // record: the library's path
  int32_t firstClass = 0;
  int32_t classCount = 0;
  bool isRecord = false;
  bool removed = false;    // dropped by RemoveRecord; not written again
};

struct LibraryConf {
  DynArray<ConfLine, 10> lines;
  DynArray<Guid, 10> classes;
};

// Replaces *conf by the lines of bytes[0, count).
void ParseLibraryConf(const uint8_t* bytes, uint32_t count, LibraryConf* conf);
// Returns the file text of conf (removed records left out).
NarrowString SerialiseLibraryConf(const LibraryConf& conf);

// Returns true with *conf holding the file's lines (a missing file gives no lines); false when
// the file exists but cannot be read.
bool ReadLibraryConf(const WideString& confPath, LibraryConf* conf);
// Writes conf to confPath through a temporary file beside it that then replaces confPath, so
// the file is always either the old or the new configuration. Returns true on success; on
// failure confPath is as it was and the temporary file is gone. Temporary files left beside it by
// processes that ended in the middle of a write (they carry the writer's process identifier) are
// deleted first; those of running processes stay.
bool WriteLibraryConf(const WideString& confPath, const LibraryConf& conf);

// Returns the index of the (not removed) record for path, or -1.
int32_t FindRecord(const LibraryConf& conf, const WideString& path);
// Returns the number of records that are not removed.
int32_t CountRecords(const LibraryConf& conf);
// Appends a record for path serving classes[0, count).
void AddRecord(LibraryConf* conf, const WideString& path, const Guid* classes, int32_t count);
// Marks the record at index removed.
void RemoveRecord(LibraryConf* conf, int32_t index);
// Marks every record for path removed and appends a record for path serving classes[0, count):
// a registration again of the same path replaces its record.
void ReplaceRecord(LibraryConf* conf, const WideString& path, const Guid* classes, int32_t count);
