// The one registry key of the programs: opened or created below a root or below another open
// key, read, written, enumerated and emptied. Key and value names are wide; the system calls
// are the wide ones on the NT family and the narrow ones (names and texts in the system's code
// page) on the 9x family. Results are the system's error codes: 0 (ERROR_SUCCESS) on success.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/registry_roots.h"
#include "foundation/strings.h"
#include "system/scoped_handle.h"

// Dispositions reported by Create (the system's values).
enum : uint32_t {
  kKeyCreated = 1,  // REG_CREATED_NEW_KEY
  kKeyExisted = 2,  // REG_OPENED_EXISTING_KEY
};

// The system's code for a key or value that does not exist (ERROR_FILE_NOT_FOUND).
constexpr int32_t kRegistryNotFound = 2;

// What an opened key may do: read only (KEY_READ), or everything (KEY_ALL_ACCESS).
enum class RegistryAccess : uint8_t { kRead, kAll };

// The bytes of a value as read.
typedef DynArray<uint8_t, 256> RegistryBytes;

// One open key, or a predefined root standing as a parent. An opened key is closed when the
// owner goes away unless handed out with Detach; a root never is. Not copyable; movable.
class RegistryKey {
 public:
  // Stands for the predefined root itself (nothing is opened; a key held before is closed).
  void UseRoot(RegistryRoot root);
  // Opens the existing key root\path (a key held before is closed first). Returns 0 with the
  // key open, or the system's error code with no key held.
  int32_t Open(RegistryRoot root, const WideString& path,
               RegistryAccess access = RegistryAccess::kAll);
  // Opens parent\path as Open does; ERROR_INVALID_HANDLE when parent holds no key.
  int32_t OpenBelow(const RegistryKey& parent, const WideString& path,
                    RegistryAccess access = RegistryAccess::kAll);
  // Creates root\path with all access, or opens it when it exists (no class, non-volatile).
  // Returns 0 with the key open and *disposition (may be null) set to kKeyCreated or
  // kKeyExisted, or the system's error code with no key held and *disposition untouched.
  int32_t Create(RegistryRoot root, const WideString& path, uint32_t* disposition);

  // The size in bytes and the registry type of the value called name (null or empty: the
  // default value); either output may be null. Returns 0, or the system's error code with both
  // outputs untouched.
  int32_t QuerySize(const WideString& name, uint32_t* bytes, uint32_t* type) const;
  // Returns 0 when the key has a value called name, kRegistryNotFound when it has none, or
  // another system error code when the question cannot be answered.
  int32_t FindValue(const WideString& name) const { return QuerySize(name, nullptr, nullptr); }
  // Reads the value called name: its type and all of its bytes, read again when it grows
  // between the system's answers. Returns 0, or the system's error code with both outputs
  // untouched.
  int32_t Read(const WideString& name, uint32_t* type, RegistryBytes* bytes) const;
  // The text of a string value (REG_SZ, or REG_EXPAND_SZ left unexpanded), up to its first
  // terminator whether or not the stored bytes end with one. Returns 0, or the system's error
  // code (ERROR_INVALID_DATATYPE for a value of another type) with *text untouched.
  int32_t ReadText(const WideString& name, WideString* text) const;

  // Stores bytes unchanged under name with the registry type. Returns 0 or the system's code.
  int32_t Write(const WideString& name, uint32_t type, const void* data, uint32_t bytes);
  // Stores the first count characters of text as a string value (REG_SZ) in the platform's
  // character width (converted to narrow on the 9x family), so count should include the
  // terminator. Returns 0 or the system's code.
  int32_t WriteText(const WideString& name, const WideChar* text, uint32_t count);
  // Stores the value called name of this key, with its type and bytes, under the same name in
  // target. Returns 0, or the system's code of the read or the write that failed
  // (kRegistryNotFound when this key has no such value); target is unchanged when the read
  // fails.
  int32_t CopyValue(const WideString& name, RegistryKey* target) const;

  // Deletes the value called name (empty: the default value). Returns 0 or the system's code
  // (kRegistryNotFound when there is no such value).
  int32_t DeleteValue(const WideString& name);
  // Deletes the subkey path below this key. The NT family deletes only a key without subkeys;
  // the 9x family deletes the subkeys too. Returns 0 or the system's error code.
  int32_t DeleteSubkey(const WideString& path);

  // Replaces *names with the names of all direct subkeys, in enumeration order. Returns 0, or
  // the system's error code with *names untouched.
  int32_t ListSubkeys(StringList* names) const;
  // Returns 0 with *count set to the number of values of the key; on failure the system's
  // error code with *count untouched.
  int32_t CountValues(uint32_t* count) const;
  // Returns 0 with *subkeys and *values set to the numbers of direct subkeys and of values of
  // the key; on failure the system's error code with both untouched.
  int32_t CountContents(uint32_t* subkeys, uint32_t* values) const;

  bool IsOpen() const { return key_.IsValid(); }
  // Hands the open key (an HKEY) to the caller, who closes it with CloseRegistryHandle; returns
  // null when no key is open. The owner holds no key afterwards.
  void* Detach() { return key_.Release(); }
  void Close() { key_.Reset(); }

 private:
  RegistryHandle key_;
};

// Closes a key handed out by RegistryKey::Detach (null is ignored).
inline void CloseRegistryHandle(void* key) { CloseSystemHandle(HandleKind::kRegistryKey, key); }
