// Everything the package executor does to the machine, as one table: the uninstall log's file,
// the payload it writes files from, writing and deleting files, folders, the registry and file
// types, shortcuts, fonts, programs, components and message boxes. The executor's decisions (what to record,
// when to save, what to take back) run the same with any table: the programs pass the system's,
// the fuzzing build a recording one.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "log/file_types.h"
#include "log/log_storage.h"
#include "log/registry_request.h"
#include "runtime/engine_interfaces.h"
#include "system/file_operations.h"
#include "system/paths.h"

struct InstallEffects {
  void* context;

  // The uninstall log: where it lives, and what its open, save and replacement ask.
  WideString (*logPath)(void* context);
  LogStorage log;

  // The payload archive that files are written from (borrowed); null when there is none.
  IArchive* (*payload)(void* context);
  // Writes size bytes to path, replacing a file that is there. True when all were written; a
  // file that could not be written whole may be left cut.
  bool (*writeFile)(void* context, const WideString& path, const uint8_t* bytes, uint32_t size);
  // Deletes one file ("delete" actions, a file cut short by a full disk). True when deleted.
  bool (*deleteFile)(void* context, const WideString& path);
  // Creates a directory and all its missing parents ("mkdir"). True when the last was made.
  bool (*makeDirectories)(void* context, const WideString& path);
  // Builds the missing levels of path below its deepest existing ancestor, calling before first
  // (CreateDirectoryPath: 1 made now, 2 there already or failed, 0 no ancestor).
  int (*makeDirectoryPath)(void* context, const WideString& path,
                           const BeforeCreatingLevels& before);

  // Writes one registry value, backed up and recorded (WriteRegistryValue's result).
  int32_t (*writeRegistryValue)(void* context, RegistryRequest* request);
  // Registers one file type (RegisterFileType's result).
  bool (*registerFileType)(void* context, FileTypeRequest* request);

  // Saves a shell shortcut at path to target. True when saved.
  bool (*createShortcut)(void* context, const WideString& target, const WideString& path,
                         const WideString& description, const WideString& workingDirectory);
  // Adds the font file at path to the system's font table. True when added.
  bool (*addFont)(void* context, const WideString& path);
  // Writes the payload entry application out and starts it (RunPayloadProgram).
  bool (*runProgram)(void* context, const WideString& application, const WideString& options,
                     bool wait);
  // Registers a component library with the runtime (RegisterComponent, with its message box).
  bool (*registerComponent)(void* context, const WideString& path, const WideChar* directory,
                            int32_t mode);

  // Shows a modal box without owner window; returns the pressed button (ShowMessageBox).
  int (*showMessage)(void* context, const WideString& caption, const WideString& text,
                     uint32_t flags);

  // Decoding payload entries ahead of their files on a second thread (entry_read_ahead.h), for
  // archive, the one payload returned: start on the entries of the next files, in the order
  // they will be placed; hand one over (false: read it from the archive); end, before the files
  // of a kind are done. Null (the default) reads nothing ahead.
  void (*readAhead)(void* context, IArchive* archive, const NarrowString* names,
                    int32_t count) = nullptr;
  bool (*takeAhead)(void* context, IArchive* archive, const NarrowChar* name,
                    const uint8_t** bytes, uint32_t* size) = nullptr;
  void (*endReadAhead)(void* context) = nullptr;
};

// Returns the table that changes the machine.
InstallEffects SystemInstallEffects();
