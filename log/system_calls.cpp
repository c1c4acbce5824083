// The tables through which log/ reaches the machine in the programs: the log's document and
// file replacement, the registry, the shell's association notice, the version record and the
// system's error texts. Builds without Win32 pass tables of their own and leave this file out.
#include "log/file_types.h"
#include "log/log_document.h"
#include "log/log_paths.h"
#include "log/log_storage.h"
#include "log/registry_calls.h"
#include "log/registry_service.h"
#include "system/file_operations.h"
#include "system/file_replace.h"
#include "system/registry_key.h"
#include "system/shell_notify.h"
#include "system/system_error_text.h"
#include "system/version_record.h"

namespace {

int32_t FindKey(void*, RegistryRoot root, const WideString& path) {
  RegistryKey key;
  return key.Open(root, path);
}

int32_t FindValue(void*, RegistryRoot root, const WideString& path, const WideString& name) {
  RegistryKey key;
  const int32_t status = key.Open(root, path);
  return status != 0 ? status : key.FindValue(name);
}

int32_t ReadValue(void*, RegistryRoot root, const WideString& path, const WideString& name,
                  uint32_t* type, RegistryBytes* bytes) {
  RegistryKey key;
  const int32_t status = key.Open(root, path);
  return status != 0 ? status : key.Read(name, type, bytes);
}

// Hands the key out on success when asked; it is closed otherwise.
int32_t HandOut(RegistryKey* key, int32_t status, void** keyOut) {
  if (status == 0 && keyOut) *keyOut = key->Detach();
  return status;
}

int32_t CreateKey(void*, RegistryRoot root, const WideString& path, uint32_t* disposition,
                  void** keyOut) {
  RegistryKey key;
  return HandOut(&key, key.Create(root, path, disposition), keyOut);
}

int32_t WriteBytes(void*, RegistryRoot root, const WideString& path, const WideString& name,
                   uint32_t type, const void* data, uint32_t size, void** keyOut) {
  RegistryKey key;
  const int32_t status = key.Open(root, path);
  if (status != 0) return status;
  return HandOut(&key, key.Write(name, type, data, size), keyOut);
}

int32_t WriteText(void*, RegistryRoot root, const WideString& path, const WideString& name,
                  const WideChar* text, uint32_t count, void** keyOut) {
  RegistryKey key;
  const int32_t status = key.Open(root, path);
  if (status != 0) return status;
  return HandOut(&key, key.WriteText(name, text, count), keyOut);
}

NarrowString ErrorText(void*, uint32_t code) { return SystemErrorText(code); }

int32_t DeleteValue(void*, RegistryRoot root, const WideString& path, const WideString& name) {
  RegistryKey key;
  const int32_t status = key.Open(root, path);
  return status != 0 ? status : key.DeleteValue(name);
}

int32_t DeleteKey(void*, RegistryRoot root, const WideString& path) {
  RegistryKey parent;
  parent.UseRoot(root);
  return parent.DeleteSubkey(path);
}

int32_t WriteValue(void*, RegistryRequest* request) { return WriteRegistryValue(request); }

void NotifyShell(void*) { NotifyAssociationsChanged(); }

bool VersionQueried(void*) { return ProcessVersion().queried; }

IXmlDocument* NewDocument(void*) { return NewLogDocument(); }

int Recover(void*, const WideString& path) { return RecoverLogFile(path); }

bool Replace(void*, const WideString& target, const WideString& replacement) {
  return ReplaceLogFile(target, replacement);
}

bool Discard(void*, const WideString& path) { return path.Length() != 0 && DeleteOneFile(path); }

}  // namespace

LogStorage SystemLogStorage() { return {nullptr, NewDocument, Recover, Replace, Discard, true}; }

RegistryCalls SystemRegistryCalls() {
  return {nullptr,    FindKey,   FindValue, ReadValue,  CreateKey,
          WriteBytes, WriteText, ErrorText, DeleteValue, DeleteKey};
}

FileTypeCalls SystemFileTypeCalls() {
  return {nullptr, WriteValue, NotifyShell, VersionQueried, ErrorText};
}
