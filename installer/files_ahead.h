// The "file" records of the next files that one kind of action writes, appended and saved
// together before the first of them is written: a process ended part way then leaves no written
// file that the saved log does not name, at the price of one save for many files. A record whose
// file was then never written is harmless: the uninstaller's "del" of a missing file succeeds.
//
// A run holds files whose folder exists already and, for the kinds that place their files
// through the known folders (files and fonts), files whose folder is still to be made: its
// missing levels are recorded ahead with the file, after its record, as placing them one by one
// writes them, and the run's one save holds them. For the other kinds (shortcuts), a file whose
// folder is still to be made starts a run of its own: the save that records its new folders
// before they are made holds its record too.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "installer/action_elements.h"
#include "installer/execution_context.h"
#include "runtime/engine_interfaces.h"
#include "runtime/held.h"

// How many elements one save records ahead at most.
constexpr int32_t kFilesAhead = 256;

// One element's file, as recorded ahead.
struct FileAhead {
  WideString path;                  // expanded; null when the element records no file
  Held<IXmlElement> record;         // its "file" record in the package record, or null
  bool alreadyRecorded = false;     // the package had recorded the file before
  // The record is not saved yet: the run left its save to the folder about to be made. Should
  // the folder be there after all when the file is placed, the placing saves the log itself.
  bool recordsUnsaved = false;
};

// The kind's way of naming its files, and the elements recorded ahead.
struct FilesAhead {
  typedef WideString (*PathOf)(IXmlElement* element);
  typedef void (*AlsoRecord)(const ExecutionContext& context, IXmlElement* element,
                             const FileAhead& file);
  FilesAhead(const NarrowChar* kindName, PathOf path, AlsoRecord also = nullptr,
             bool foldersAhead = false)
      : kind(kindName), pathOf(path), alsoRecord(also), recordsFolders(foldersAhead) {}

  const NarrowChar* kind;
  // The expanded path of the file the element writes; null when it writes none.
  PathOf pathOf;
  // What else is recorded with the file record before the write (a shared entry); may be null.
  AlsoRecord alsoRecord;
  // The kind places its files through the known folders, so their new folders are recorded
  // ahead with them (see above).
  bool recordsFolders;

  // The kind places payload entries (its elements' "source"): each run's entries are decoded
  // ahead, through the effects, while its files are placed.
  bool entriesAhead = false;

  int32_t first = 0;                // index of the element in entries[0]
  int32_t filled = 0;               // entries in use
  FileAhead entries[kFilesAhead];
  NarrowString sources[kFilesAhead];  // the run's entry names, when read ahead
};

// Ends the decoding ahead of a kind's entries, once its files are placed (the payload may go
// after the package).
inline void EndEntriesAhead(const ExecutionContext& context) {
  if (context.effects->endReadAhead) context.effects->endReadAhead(context.effects->context);
}

// The file of the kind's element at index (of count). When it is not recorded yet, records the
// run of files from index on (see above), each with its "file" record found or appended and
// alsoRecord, and saves the log once when a record was appended and no folder save follows.
FileAhead& FileAheadAt(const ExecutionContext& context, int32_t index, int32_t count,
                       FilesAhead* ahead);

// Visits the kind's elements as ForEachAction does, calling place(element, index, count, file)
// with each element's file recorded ahead (null with a null element).
template <typename Place>
void ForEachFileAction(const ExecutionContext& context, FilesAhead* ahead, Place place) {
  ForEachAction(context.package, ahead->kind,
                [&context, ahead, &place](IXmlElement* element, int32_t index, int32_t count) {
                  place(element, index, count,
                        element ? &FileAheadAt(context, index, count, ahead) : nullptr);
                });
}
