#include "system/registry_key.h"

#include <windows.h>

#include "system/platform.h"
#include "system/win_text.h"

namespace {

// The predefined key of root, or null for a value outside the enumeration.
HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::kCurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegistryRoot::kCurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::kUsers: return HKEY_USERS;
    case RegistryRoot::kLocalMachine: return HKEY_LOCAL_MACHINE;
  }
  return nullptr;
}

REGSAM Rights(RegistryAccess access) {
  return access == RegistryAccess::kRead ? KEY_READ : KEY_ALL_ACCESS;
}

// Each registry call below is the one place that chooses its wide or narrow form.

LONG OpenKey(HKEY parent, const WideString& path, REGSAM rights, HKEY* key) {
  if (IsWidePlatform()) return RegOpenKeyExW(parent, WideArg(path), 0, rights, key);
  return RegOpenKeyExA(parent, NarrowArg(NarrowCopy(path)), 0, rights, key);
}

LONG CreateKey(HKEY parent, const WideString& path, HKEY* key, DWORD* disposition) {
  if (IsWidePlatform())
    return RegCreateKeyExW(parent, WideArg(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, key, disposition);
  return RegCreateKeyExA(parent, NarrowArg(NarrowCopy(path)), 0, nullptr,
                         REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key, disposition);
}

// A null buffer asks for type and size only.
LONG QueryValue(HKEY key, const WideString& name, DWORD* type, void* data, DWORD* bytes) {
  if (IsWidePlatform())
    return RegQueryValueExW(key, WideArg(name), nullptr, type, static_cast<BYTE*>(data), bytes);
  return RegQueryValueExA(key, NarrowArg(NarrowCopy(name)), nullptr, type,
                          static_cast<BYTE*>(data), bytes);
}

// The bytes go to the system unchanged, so a string value is expected in the platform's width.
LONG SetValue(HKEY key, const WideString& name, DWORD type, const void* data, DWORD bytes) {
  const BYTE* raw = static_cast<const BYTE*>(data);
  if (IsWidePlatform()) return RegSetValueExW(key, WideArg(name), 0, type, raw, bytes);
  return RegSetValueExA(key, NarrowArg(NarrowCopy(name)), 0, type, raw, bytes);
}

LONG DeleteValueNamed(HKEY key, const WideString& name) {
  if (IsWidePlatform()) return RegDeleteValueW(key, WideArg(name));
  return RegDeleteValueA(key, NarrowArg(NarrowCopy(name)));
}

LONG DeleteKeyNamed(HKEY parent, const WideString& path) {
  if (IsWidePlatform()) return RegDeleteKeyW(parent, WideArg(path));
  return RegDeleteKeyA(parent, NarrowArg(NarrowCopy(path)));
}

// Key names are at most 255 characters; the buffer has room for the terminator.
constexpr DWORD kKeyNameRoom = 256;

// The subkey name at index: 0 with *name set, ERROR_NO_MORE_ITEMS past the last one.
LONG EnumerateSubkey(HKEY key, DWORD index, WideString* name) {
  if (IsWidePlatform()) {
    wchar_t buffer[kKeyNameRoom];
    DWORD length = kKeyNameRoom;
    const LONG status =
        RegEnumKeyExW(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_SUCCESS)
      *name = WideString(reinterpret_cast<const WideChar*>(buffer), static_cast<int>(length));
    return status;
  }
  char buffer[kKeyNameRoom];
  DWORD length = kKeyNameRoom;
  const LONG status =
      RegEnumKeyExA(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
  if (status == ERROR_SUCCESS) *name = WideFromSystem(buffer, static_cast<int>(length));
  return status;
}

LONG CountKeyContents(HKEY key, DWORD* subkeys, DWORD* values) {
  if (IsWidePlatform())
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, subkeys, nullptr, nullptr, values,
                            nullptr, nullptr, nullptr, nullptr);
  return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, subkeys, nullptr, nullptr, values,
                          nullptr, nullptr, nullptr, nullptr);
}

// The text of string bytes read by QueryValue: wide characters on the NT family, the code
// page's on the 9x family, up to the first terminator or the end (an odd last byte of wide
// data is no character).
WideString TextOfValue(const RegistryBytes& bytes) {
  const uint32_t count = static_cast<uint32_t>(bytes.Count());
  if (IsWidePlatform()) {
    const uint32_t chars = count / sizeof(WideChar);
    WideString text;
    WideChar* out = text.PrepareBuffer(chars);
    uint32_t length = 0;
    for (; length < chars; ++length) {
      const uint8_t* at = bytes.begin() + length * sizeof(WideChar);
      const WideChar c = static_cast<WideChar>(at[0] | (at[1] << 8));
      if (c == 0) break;
      out[length] = c;
    }
    text.SetLength(length + 1);
    return text;
  }
  uint32_t length = 0;
  const char* chars = reinterpret_cast<const char*>(bytes.begin());
  while (length < count && chars[length] != 0) ++length;
  return length == 0 ? WideString(u"") : WideFromSystem(chars, static_cast<int>(length));
}

// A value that changes size between the size question and the read is read again a few times.
constexpr int kReadAttempts = 4;
constexpr DWORD kFirstReadBytes = 256;

}  // namespace

void RegistryKey::UseRoot(RegistryRoot root) { key_.Reset(RootKey(root)); }

int32_t RegistryKey::Open(RegistryRoot root, const WideString& path, RegistryAccess access) {
  Close();
  HKEY key = nullptr;
  const LONG status = OpenKey(RootKey(root), path, Rights(access), &key);
  if (status == ERROR_SUCCESS) key_.Reset(key);
  return status;
}

int32_t RegistryKey::OpenBelow(const RegistryKey& parent, const WideString& path,
                               RegistryAccess access) {
  Close();
  if (!parent.IsOpen()) return ERROR_INVALID_HANDLE;
  HKEY key = nullptr;
  const LONG status = OpenKey(static_cast<HKEY>(parent.key_.Get()), path, Rights(access), &key);
  if (status == ERROR_SUCCESS) key_.Reset(key);
  return status;
}

int32_t RegistryKey::Create(RegistryRoot root, const WideString& path, uint32_t* disposition) {
  Close();
  HKEY key = nullptr;
  DWORD result = 0;
  const LONG status = CreateKey(RootKey(root), path, &key, &result);
  if (status != ERROR_SUCCESS) return status;
  key_.Reset(key);
  if (disposition) *disposition = result;
  return ERROR_SUCCESS;
}

int32_t RegistryKey::QuerySize(const WideString& name, uint32_t* bytes, uint32_t* type) const {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  DWORD size = 0;
  DWORD kind = 0;
  const LONG status = QueryValue(static_cast<HKEY>(key_.Get()), name, &kind, nullptr, &size);
  if (status != ERROR_SUCCESS) return status;
  if (bytes) *bytes = size;
  if (type) *type = kind;
  return ERROR_SUCCESS;
}

int32_t RegistryKey::Read(const WideString& name, uint32_t* type, RegistryBytes* bytes) const {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  const HKEY key = static_cast<HKEY>(key_.Get());
  RegistryBytes buffer;
  DWORD room = kFirstReadBytes;
  LONG status = ERROR_MORE_DATA;
  for (int attempt = 0; attempt < kReadAttempts && status == ERROR_MORE_DATA; ++attempt) {
    buffer.SetSize(static_cast<int32_t>(room), true);
    DWORD kind = 0;
    DWORD size = room;
    status = QueryValue(key, name, &kind, buffer.begin(), &size);
    if (status == ERROR_MORE_DATA) {
      room = size > room ? size : room * 2;
      continue;
    }
    if (status != ERROR_SUCCESS) return status;
    buffer.SetSize(static_cast<int32_t>(size), true);
    if (type) *type = kind;
    if (bytes) *bytes = buffer;
    return ERROR_SUCCESS;
  }
  return status;
}

int32_t RegistryKey::ReadText(const WideString& name, WideString* text) const {
  if (!text) return ERROR_INVALID_PARAMETER;
  uint32_t type = 0;
  RegistryBytes bytes;
  const int32_t status = Read(name, &type, &bytes);
  if (status != ERROR_SUCCESS) return status;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATATYPE;
  *text = TextOfValue(bytes);
  return ERROR_SUCCESS;
}

int32_t RegistryKey::Write(const WideString& name, uint32_t type, const void* data,
                           uint32_t bytes) {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  return SetValue(static_cast<HKEY>(key_.Get()), name, type, data, bytes);
}

int32_t RegistryKey::WriteText(const WideString& name, const WideChar* text, uint32_t count) {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  const HKEY key = static_cast<HKEY>(key_.Get());
  if (IsWidePlatform()) return SetValue(key, name, REG_SZ, text, count * sizeof(WideChar));
  // The narrow form of a text may take more bytes than it has characters (double-byte code
  // pages), so the characters are converted and the terminator added after them.
  const bool terminated = count != 0 && text[count - 1] == 0;
  const NarrowString narrow =
      NarrowCopy(WideString(text, static_cast<int>(terminated ? count - 1 : count)));
  return SetValue(key, name, REG_SZ, NarrowArg(narrow), narrow.Length() + (terminated ? 1 : 0));
}

int32_t RegistryKey::CopyValue(const WideString& name, RegistryKey* target) const {
  uint32_t type = 0;
  RegistryBytes bytes;
  const int32_t status = Read(name, &type, &bytes);
  if (status != ERROR_SUCCESS) return status;
  return target->Write(name, type, bytes.begin(), static_cast<uint32_t>(bytes.Count()));
}

int32_t RegistryKey::DeleteValue(const WideString& name) {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  return DeleteValueNamed(static_cast<HKEY>(key_.Get()), name);
}

int32_t RegistryKey::DeleteSubkey(const WideString& path) {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  return DeleteKeyNamed(static_cast<HKEY>(key_.Get()), path);
}

int32_t RegistryKey::ListSubkeys(StringList* names) const {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  StringList found;
  for (DWORD index = 0;; ++index) {
    WideString name;
    const LONG status = EnumerateSubkey(static_cast<HKEY>(key_.Get()), index, &name);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return status;
    found.Add(static_cast<WideString&&>(name));
  }
  *names = found;
  return ERROR_SUCCESS;
}

int32_t RegistryKey::CountValues(uint32_t* count) const {
  uint32_t subkeys = 0;
  return CountContents(&subkeys, count);
}

int32_t RegistryKey::CountContents(uint32_t* subkeys, uint32_t* values) const {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  DWORD keys = 0;
  DWORD count = 0;
  const LONG status = CountKeyContents(static_cast<HKEY>(key_.Get()), &keys, &count);
  if (status != ERROR_SUCCESS) return status;
  *subkeys = keys;
  *values = count;
  return ERROR_SUCCESS;
}
