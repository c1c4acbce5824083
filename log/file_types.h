// Registration of a file type with the shell: the extension key, the type key with its
// description, flags and icon, and one action (verb) with its command and optional DDE data,
// all below HKEY_CLASSES_ROOT and each written through WriteRegistryValue, so that replaced
// values are backed up and every write is logged in the package record.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "log/registry_request.h"
#include "runtime/engine_interfaces.h"

// The DDE execution data of an action.
struct DdeExecData {
  WideString format;       // the "ddeexec" key's default value
  WideString application;  // the "Application" key's default value
};

// One file type to register. A null text is a missing attribute; an empty one is given empty.
// The texts are wide, as the registry service takes them.
struct FileTypeRequest {
  WideString extension;      // the extension's key, as written (".aur")
  WideString typeName;       // the file type's key
  WideString command;        // the action's command line
  WideString description;    // the file type's display text
  WideString actionText;     // the action's menu text; null: "Open"
  WideString icon;           // the icon location; null: no "DefaultIcon" key
  WideString action;         // the verb below "shell"; null: "Open"
  NarrowString errorMessage; // output: what failed
  const DdeExecData* dde = nullptr;      // optional; not owned
  IXmlElement* packageRecord = nullptr;  // optional: the package's element of the log
  IXmlElement* createdKeys = nullptr;    // optional: given to every write (see RegistryRequest)
  LogSaveCall saveLog;                   // optional: given to every write (see RegistryRequest)
};

// Releases the texts and clears the pointers.
void ResetFileTypeRequest(FileTypeRequest* request);

// What registration asks of the machine besides the registry write's own calls. Tests and the
// fuzzing build pass their own to observe the writes and make one of them fail.
struct FileTypeCalls {
  void* context;
  // Writes one value (WriteRegistryValue with the machine's registry).
  int32_t (*writeValue)(void* context, RegistryRequest* request);
  // Tells the shell that associations changed.
  void (*notifyAssociationsChanged)(void* context);
  // Whether the version query at start-up succeeded (the process-wide version record).
  bool (*versionQueried)(void* context);
  // The system's text for an error code.
  NarrowString (*errorText)(void* context, uint32_t code);
};

// Returns the calls that reach the machine.
FileTypeCalls SystemFileTypeCalls();

// Writes the keys in order through calls and then notifies the shell. Returns true when every
// key was written; false with request->errorMessage set when the version query at start-up
// failed (nothing written), when the extension or the type name is empty (nothing written), or
// at the first write that failed (the keys written before it stay, and stay logged; the shell
// is not notified).
bool RegisterFileType(FileTypeRequest* request,
                      const FileTypeCalls& calls = SystemFileTypeCalls());
