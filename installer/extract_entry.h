// Copying one entry of the payload archive to a file, recording the directories made for it.
#pragma once

#include "foundation/strings.h"
#include "installer/install_effects.h"
#include "installer/known_folders.h"
#include "log/log_save_call.h"
#include "runtime/engine_interfaces.h"

// Expands the path variables of destination, reads the entry (name converted to narrow) from
// the payload archive, creates the missing directories in front of the file and writes the
// whole entry to it (an existing file is replaced). Every directory level created now is
// recorded as a child "dir" with the attribute "path" of logElement (may be null), deepest
// first. Returns true when all bytes were written. On false nothing is created when expansion
// fails, there is no archive or the entry is missing, empty or damaged; when the write itself
// fails (a full disk), the created directories stay and the partly written file is deleted.
//
// The created levels are recorded before they are made and saveLog (when set) is called then, so
// that the log on disk knows every folder before it exists; when the deepest level could not be
// made, the records of the levels that do not exist are taken back and those of the levels made
// before the failure stay. The payload, the folders and the deletion go through effects. With
// folders (may be null), a folder known there is not looked for again; when the write into
// such a folder fails, the folder is forgotten, made again and the write tried once more.
// recordsUnsaved: the file's records await the save of its new folder; when no level had to
// be made after all, saveLog is called before the write.
bool ExtractEntryToFile(const WideString& destination, const WideChar* entryName,
                        IXmlElement* logElement, const LogSaveCall& saveLog = LogSaveCall(),
                        const InstallEffects& effects = SystemInstallEffects(),
                        KnownFolders* folders = nullptr, bool recordsUnsaved = false);

// Writes size bytes to the file at path through a file stream, replacing a file that is there.
// Returns true when all were written; a file that could not be written whole is left as far as
// it got. The system's writeFile effect.
bool WriteEntryFile(const WideString& path, const uint8_t* bytes, uint32_t size);
