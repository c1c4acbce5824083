// What the recorded registry write asks of the registry: plain questions about a key and its
// values, and the acts that create a key and store a value, each on root\path. The programs
// pass the system's calls; a build without Win32 passes recording ones. Results are the system's
// codes: 0, kRegistryNotFound for a key or value that does not exist, or another code.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "foundation/registry_roots.h"
#include "system/registry_key.h"

struct RegistryCalls {
  void* context;
  // Whether the key root\path exists (opened with all access): 0 or the code of the open.
  int32_t (*findKey)(void* context, RegistryRoot root, const WideString& path);
  // Whether the key has a value called name (null: the default value): 0, kRegistryNotFound
  // (also for a missing key), or another code.
  int32_t (*findValue)(void* context, RegistryRoot root, const WideString& path,
                       const WideString& name);
  // Reads the value's type and all of its bytes; both outputs untouched on failure.
  int32_t (*readValue)(void* context, RegistryRoot root, const WideString& path,
                       const WideString& name, uint32_t* type, RegistryBytes* bytes);
  // Creates the key or opens it when it exists; *disposition (may be null) becomes kKeyCreated
  // or kKeyExisted. With keyOut the open key is handed out on success (CloseRegistryHandle).
  int32_t (*createKey)(void* context, RegistryRoot root, const WideString& path,
                       uint32_t* disposition, void** keyOut);
  // Stores size bytes unchanged under name with the registry type in the existing key; with
  // keyOut the key is handed out on success.
  int32_t (*writeBytes)(void* context, RegistryRoot root, const WideString& path,
                        const WideString& name, uint32_t type, const void* data, uint32_t size,
                        void** keyOut);
  // Stores the first count characters of text as a string value (REG_SZ) in the platform's
  // character width; with keyOut the key is handed out on success.
  int32_t (*writeText)(void* context, RegistryRoot root, const WideString& path,
                       const WideString& name, const WideChar* text, uint32_t count,
                       void** keyOut);
  // The system's text for an error code, for the messages of failed writes.
  NarrowString (*errorText)(void* context, uint32_t code);
  // Deletes the value called name of the key: 0, kRegistryNotFound, or another code.
  int32_t (*deleteValue)(void* context, RegistryRoot root, const WideString& path,
                         const WideString& name);
  // Deletes the key root\path, which the caller made and knows to hold nothing.
  int32_t (*deleteKey)(void* context, RegistryRoot root, const WideString& path);
};

// Returns the calls that reach the machine's registry.
RegistryCalls SystemRegistryCalls();

// Sets *message to what followed by the system's text for code, and returns code: the result
// of a write that failed at one of its steps.
inline int32_t RegistryWriteFailed(const RegistryCalls& calls, const char* what, int32_t code,
                                   NarrowString* message) {
  message->Assign(what);
  const NarrowString detail = calls.errorText(calls.context, static_cast<uint32_t>(code));
  message->Append(detail.Data(), static_cast<int>(detail.Length()));
  return code;
}
