// Removing registry keys and values, for the uninstaller: a key opened with all access below a
// root or below another open key, the names of its subkeys, its value count, and deleting its
// values and subkeys. Names are wide; the system calls are the wide ones on the NT family and
// the narrow ones (names converted) on the 9x family. Results are the system's error codes:
// 0 (ERROR_SUCCESS) on success.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"
#include "system/registry_read.h"

// One open key, or a predefined root used as a parent; an opened key is closed when the owner
// goes away, a root never is. Not copyable.
class RegistryEditKey {
 public:
  RegistryEditKey() = default;
  ~RegistryEditKey() { Close(); }
  RegistryEditKey(const RegistryEditKey&) = delete;
  RegistryEditKey& operator=(const RegistryEditKey&) = delete;

  // Stands for the predefined root itself (nothing is opened). Always succeeds.
  void UseRoot(RegistryRoot root);
  // Opens root\path with all access (a key held before is closed first). Returns 0 with the key
  // open, or the system's error code with no key held.
  int32_t Open(RegistryRoot root, const WideString& path);
  // Opens parent\path with all access. Returns 0 with the key open, or the system's error code
  // with no key held (also when parent holds no key).
  int32_t OpenBelow(const RegistryEditKey& parent, const WideString& path);

  // Replaces *names with the names of all direct subkeys, in enumeration order. Returns 0, or
  // the system's error code with *names untouched.
  int32_t ListSubkeys(StringList* names) const;
  // Returns 0 with *count set to the number of values of the key; on failure the system's
  // error code with *count untouched.
  int32_t CountValues(uint32_t* count) const;
  // Deletes the value called name (empty: the default value). Returns 0 or the system's code
  // (ERROR_FILE_NOT_FOUND when there is no such value).
  int32_t DeleteValue(const WideString& name);
  // Deletes the subkey path below this key. The NT family deletes only a key without subkeys;
  // the 9x family deletes the subkeys too. Returns 0 or the system's error code.
  int32_t DeleteSubkey(const WideString& path);

  bool IsOpen() const { return key_ != nullptr; }
  void Close();

 private:
  void* key_ = nullptr;
  bool owned_ = false;
};

// The system's code for a key or value that does not exist (ERROR_FILE_NOT_FOUND).
constexpr int32_t kRegistryNotFound = 2;
