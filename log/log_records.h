// The records that installing writes into the uninstall log, each rule in one function. Every
// function accepts a null element (no log: nothing is recorded) and never reports a failure to
// set an attribute as anything but false. Paths are matched without regard to A-Z letter case;
// an empty path is never recorded.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "log/record_index.h"
#include "log/ref_count.h"
#include "runtime/engine_interfaces.h"

// Finds the package record's "file" record whose "path" is path, or appends one. Returns the
// record with one reference (the caller releases it), null when packageRecord is null or the
// append failed; *alreadyRecorded (may be null) is true when the record existed before, false
// otherwise (also on failure). With index (the package record's "file" records; may be null)
// the search and the append go through it.
IXmlElement* FindOrAppendFileRecord(IXmlElement* packageRecord, const WideString& path,
                                    bool* alreadyRecorded, RecordIndex* index = nullptr);

// Returns the "file" record of packageRecord whose "path" is path (A-Z folded), with one
// reference; null when there is none.
IXmlElement* FindFileRecord(IXmlElement* packageRecord, const WideString& path);

// Marks a "file" record as registered as a component on this install ("IxaRegister" "true")
// and, when directory has text, records the component directory it was registered into
// ("ixa_dir"), so that the uninstaller looks for the registration there. Returns true when
// everything was set.
bool MarkComponentRegistered(IXmlElement* fileRecord, const WideString& directory = WideString());
// Takes the mark back (a registration marked ahead that then failed), with the directory it
// named. Returns true when removed.
bool ClearComponentRegistered(IXmlElement* fileRecord);

// Marks a new "file" record as naming a file that was there before the install ("existed"
// "true"), so that the uninstall leaves it; returns true when set. The clear form is for a
// record that becomes the file's last one after the package that made the file went.
bool MarkExistedBeforeInstall(IXmlElement* fileRecord);
void ClearExistedBeforeInstall(IXmlElement* fileRecord);

// Returns the "file" entry of sharedList ("files") whose "path" is path (A-Z folded), with one
// reference; null when there is none. With index (the shared list's "file" entries; may be
// null) the search goes through it.
IXmlElement* FindSharedFile(IXmlElement* sharedList, const WideString& path,
                            RecordIndex* index = nullptr);

// The shared "file" entry of path in sharedList ("files"): appended with "RefCount" "1" when
// missing; otherwise its count is increased unless alreadyRecorded (the package had recorded
// the file before). Returns true when the entry exists with its count as the rule says. index
// as for FindSharedFile.
bool RecordSharedFile(IXmlElement* sharedList, const WideString& path, bool alreadyRecorded,
                      RecordIndex* index = nullptr);

// Appends a "dir" record for a directory the installer created, without looking for an
// existing one (the folders of a placed file). Returns true when appended. The one writer of
// "dir" records.
bool AppendDirRecord(IXmlElement* packageRecord, const WideString& path);
// Appends a "dir" record only when the package record has none with that path (links: several
// shortcuts into one new folder). Returns true when a record with the path exists afterwards.
bool AppendDirRecordOnce(IXmlElement* packageRecord, const WideString& path);

// Records every level of directory after the separator at firstMissing as a "dir" record,
// deepest first, so that removing the records in order empties the tree from the bottom up. A
// level ends at a "\" or at the end; doubled separators make no empty levels. With once each
// level is appended with AppendDirRecordOnce, otherwise with AppendDirRecord.
void RecordDirectoryLevels(IXmlElement* packageRecord, const WideString& directory,
                           int firstMissing, bool once);

// Removes the package record's first "dir" record of path (A-Z folded). Returns true when one
// was removed.
bool RemoveDirRecord(IXmlElement* packageRecord, const WideString& path);

// Returns the number of "dir" records of the package record (0 for null).
int32_t CountDirRecords(IXmlElement* packageRecord);

// Removes those of the package record's "dir" records after the first count of them whose
// directory does not exist (appended for levels that then could not be made); the records of
// levels that were made stay.
void RemoveMissingDirRecordsAfter(IXmlElement* packageRecord, int32_t count);

// Appends a "mkdir" record with "path" and "confirm" (the action's text as written; null is
// written as empty), and "quiet_answer" as written when it is not null (the answer a quiet
// uninstall gives to the folder question), without search. Returns true when appended.
bool AppendMkdirRecord(IXmlElement* packageRecord, const WideString& path,
                       const WideString& confirm, const WideString& quietAnswer = WideString());
