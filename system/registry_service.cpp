#include "system/registry_service.h"

#include <windows.h>

#include "system/registry_backup.h"
#include "system/registry_key.h"
#include "system/registry_log.h"
#include "system/registry_roots.h"
#include "system/system_error_text.h"

namespace {

// Holds one reference to an element found in the log.
class HeldElement {
 public:
  explicit HeldElement(IXmlElement* element) : element_(element) {}
  ~HeldElement() {
    if (element_) element_->Release();
  }
  HeldElement(const HeldElement&) = delete;
  HeldElement& operator=(const HeldElement&) = delete;
  IXmlElement* get() const { return element_; }

 private:
  IXmlElement* element_;
};

int32_t Fail(RegistryRequest* request, const char* what, int32_t code) {
  request->message.Assign(what);
  const NarrowString detail = SystemErrorText(static_cast<uint32_t>(code));
  request->message.Append(detail.Data(), static_cast<int>(detail.Length()));
  return code;
}

// Writes the request's data into the open key.
int32_t WriteData(RegistryKey* key, const RegistryRequest& request) {
  if (request.valueType == kRegistryText) {
    const NarrowChar* text = static_cast<const NarrowChar*>(request.data);
    // A measured text is stored with its terminator, as the system expects of REG_SZ data.
    const uint32_t count = request.dataSize != 0 ? request.dataSize : TextLength(text) + 1;
    return key->WriteText(request.valueName, text, count);
  }
  return key->Write(request.valueName, request.valueType, request.data, request.dataSize);
}

}  // namespace

int32_t WriteRegistryValue(RegistryRequest* request) {
  RegistryEntryName name{RegistryRoot::kCurrentUser, request->rootName, request->keyPath,
                         request->valueName};
  if (!RegistryRootFromName(request->rootName, &name.root)) {
    request->message.Assign("Error : Unknown registry root.");
    return kUnknownRegistryRoot;
  }

  // Only the first write of a value by a package is backed up and logged.
  bool record = false;
  if (request->packageRecord) {
    const HeldElement earlier(FindRegistryEntry(request->packageRecord, name));
    record = earlier.get() == nullptr;
  }
  const HeldElement shared(record && request->sharedList
                               ? FindRegistryEntry(request->sharedList, name)
                               : nullptr);
  if (record && !shared.get()) {
    const int32_t status =
        BackUpRegistryValue(name.root, request->keyPath, request->valueName, &request->message);
    if (status != ERROR_SUCCESS) return status;
  }

  RegistryKey key;
  uint32_t disposition = 0;
  int32_t status = key.Create(name.root, request->keyPath, &disposition);
  if (status != ERROR_SUCCESS) return Fail(request, "Error : Failed to create or open key.\n", status);
  if (request->dispositionOut) *request->dispositionOut = disposition;
  const bool created = disposition == kKeyCreated;

  // A named value the key did not have is marked, so that the uninstaller can delete it even
  // though the key itself was there before.
  bool newValue = false;
  if (request->data) {
    if (record && request->valueName.Length() != 0)
      newValue = created || key.FindValue(request->valueName) == ERROR_FILE_NOT_FOUND;
    status = WriteData(&key, *request);
    if (status != ERROR_SUCCESS) return Fail(request, "Error : Failed to set key value.\n", status);
  }

  if (record) {
    AppendRegistryRecord(request->packageRecord, name, created, newValue);
    if (shared.get())
      IncreaseRegistryRefCount(shared.get());
    else if (request->sharedList)
      AppendSharedRegistryEntry(request->sharedList, name, created, newValue);
  }
  if (request->keyHandleOut) *request->keyHandleOut = key.Detach();
  request->message.Assign("Success.");
  return 0;
}
