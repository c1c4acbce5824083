// One write of the registry service: which value to set, the log elements that record it and
// the outputs of the write.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "log/log_save_call.h"
#include "runtime/engine_interfaces.h"

// Registry value types the writers use (the system's values).
enum : uint32_t {
  kRegistryText = 1,    // REG_SZ
  kRegistryBinary = 3,  // REG_BINARY
  kRegistryNumber = 4,  // REG_DWORD
};

// Names and texts are wide: they reach the wide system calls unchanged on the NT family and are
// converted for the narrow ones on the 9x family.
struct RegistryRequest {
  WideString rootName;   // a name of the root table ("HKEY_CURRENT_USER", "HKCU", ...)
  WideString keyPath;    // the key below the root; the log calls it "dest"
  WideString valueName;  // null: the key's default value; the log calls it "key"
  // The bytes to store; with kRegistryText a zero-terminated wide text (WideChar). Null: only
  // create or open the key.
  const void* data = nullptr;
  uint32_t valueType = kRegistryText;
  // The bytes of data; with kRegistryText the characters to store, 0 meaning the whole text
  // with its terminator.
  uint32_t dataSize = 0;
  NarrowString message;    // output: "Success." or what failed
  uint32_t* dispositionOut = nullptr;      // optional: kKeyCreated or kKeyExisted
  IXmlElement* packageRecord = nullptr;    // optional: the package's element of the log
  IXmlElement* sharedList = nullptr;       // optional: the log's "files" element
  // Optional: the log's "files" element as the list that counts the keys installs created (the
  // levels this write creates or uses are recorded with the package record whenever it is
  // given, and counted here when this is given).
  IXmlElement* createdKeys = nullptr;
  void** keyHandleOut = nullptr;  // optional: receives the open key (CloseRegistryHandle)
  LogSaveCall saveLog;            // optional: saves the log holding packageRecord
};

// Releases the names and the message and restores the defaults of a new request, so that one
// request can be filled and sent again. The data pointer is left as it is: every write sets it.
void ResetRegistryRequest(RegistryRequest* request);
