// The one way the installer changes the registry: create or open a key, keep the value it is
// about to replace in the backup key, write the new value and record the write in the uninstall
// log, so that the uninstaller can delete what was created and restore what was replaced.
#pragma once

#include <cstdint>

#include "log/registry_calls.h"
#include "log/registry_request.h"

// Result for a root name that is not in the table.
constexpr int32_t kUnknownRegistryRoot = 13;

// Carries out the request. Returns 0 with request->message "Success."; kUnknownRegistryRoot
// with "Error : Unknown registry root." and nothing done; or the system's error code of the
// registry call that failed, with a message that names the failing step and ends with the
// system's text. On failure the value is not logged, no key handle is handed out, the new value
// is not written and the backup made for it is taken back (a key created before a failed value
// write stays, and so do its "regkey" records).
//
// With a package record the write is logged once per root, key path and value name: a record
// already there means the value was backed up and logged by an earlier write, so only the
// value is written. A shared entry already in the shared list means another package wrote the
// value first: no backup is made (the backup there holds the original), the package gets its
// record and the entry's "RefCount" grows by one.
//
// With a package record every write also records the key levels it creates, and the levels
// that request->createdKeys counts as made by an install and that the write uses, as "regkey"
// records of the package counted in createdKeys, so that the uninstall removes each key with its
// last user once it is empty.
//
// The records of a first write and of new key levels are added before the backup is made, the
// key created and the value written, and request->saveLog (when set) is called then, so that
// the log on disk holds them before the registry changes; a write that fails takes them back
// again. Only when the key's state cannot be read beforehand are the records added after the
// write.
//
// Every question and act on the registry goes through calls (the machine's by default).
int32_t WriteRegistryValue(RegistryRequest* request,
                           const RegistryCalls& calls = SystemRegistryCalls());
