#include "log/file_types.h"

namespace {

// A key name the system refuses as invalid (ERROR_INVALID_PARAMETER).
constexpr uint32_t kInvalidParameter = 87;

// The shell's open-is-safe flag, the 32-bit number 0x00010000 as stored.
const uint8_t kEditFlags[4] = {0x00, 0x00, 0x01, 0x00};
const WideChar kOpen[] = u"Open";

WideString Joined(const WideString& head, const WideChar* tail) {
  WideString text(head);
  text.Append(tail);
  return text;
}

WideString Joined(const WideString& head, const WideChar* middle, const WideString& tail) {
  WideString text = Joined(head, middle);
  text.Append(tail.Data(), static_cast<int>(tail.Length()));
  return text;
}

const void* DataOf(const WideString& text) { return text.IsNull() ? nullptr : text.Data(); }

// Starts a write from a fresh request: the root, the package record and the key path.
void Begin(RegistryRequest* write, const FileTypeRequest& request, const WideString& keyPath) {
  ResetRegistryRequest(write);
  write->rootName.Assign(u"HKEY_CLASSES_ROOT");
  write->packageRecord = request.packageRecord;
  write->createdKeys = request.createdKeys;
  write->saveLog = request.saveLog;
  write->keyPath = keyPath;
}

// Sends the write; on failure the request's message becomes prefix + the write's message.
bool Send(const FileTypeCalls& calls, RegistryRequest* write, const void* data,
          FileTypeRequest* request, const NarrowString& prefix) {
  write->data = data;
  if (calls.writeValue(calls.context, write) == 0) return true;
  request->errorMessage = prefix;
  request->errorMessage.Append(write->message.Data(), static_cast<int>(write->message.Length()));
  return false;
}

// A key below HKEY_CLASSES_ROOT with an empty name would be the root itself.
bool Refuse(const FileTypeCalls& calls, FileTypeRequest* request, const char* prefix) {
  request->errorMessage.Assign(prefix);
  request->errorMessage.Append("Error : Failed to create or open key.\n");
  const NarrowString detail = calls.errorText(calls.context, kInvalidParameter);
  request->errorMessage.Append(detail.Data(), static_cast<int>(detail.Length()));
  return false;
}

}  // namespace

void ResetFileTypeRequest(FileTypeRequest* request) {
  request->extension.Release();
  request->typeName.Release();
  request->command.Release();
  request->description.Release();
  request->actionText.Release();
  request->icon.Release();
  request->action.Release();
  request->errorMessage.Release();
  request->dde = nullptr;
  request->packageRecord = nullptr;
  request->createdKeys = nullptr;
  request->saveLog = LogSaveCall();
}

bool RegisterFileType(FileTypeRequest* request, const FileTypeCalls& calls) {
  if (request->action.IsNull()) request->action.Assign(kOpen);
  if (request->actionText.IsNull()) request->actionText.Assign(kOpen);
  if (!calls.versionQueried(calls.context)) {
    request->errorMessage.Assign("Failed to get OS info.");
    return false;
  }
  if (request->extension.Length() == 0)
    return Refuse(calls, request, "Failed to create extension key - ");
  if (request->typeName.Length() == 0) return Refuse(calls, request, "");

  const WideString& type = request->typeName;
  RegistryRequest write;
  const auto send = [&calls, &write, request](const void* data, const char* prefix) {
    return Send(calls, &write, data, request, NarrowString(prefix));
  };
  Begin(&write, *request, request->extension);
  if (!send(DataOf(type), "Failed to create extension key - ")) return false;

  Begin(&write, *request, type);
  if (!send(DataOf(request->description), "")) return false;
  write.valueName.Assign(u"EditFlags");
  write.valueType = kRegistryBinary;
  write.dataSize = sizeof kEditFlags;
  if (!send(kEditFlags, "Failed to set EditFlags for file type - ")) return false;

  if (!request->icon.IsNull()) {
    Begin(&write, *request, Joined(type, u"\\DefaultIcon"));
    if (!send(DataOf(request->icon), "Failed to register icon - ")) return false;
  }

  const WideString shell = Joined(type, u"\\shell");
  Begin(&write, *request, shell);
  if (!send(nullptr, "Failed to create shell key - ")) return false;

  const WideString verb = Joined(shell, u"\\", request->action);
  write.keyPath = verb;
  // The message is narrow text like the service's own; the verb is converted into it.
  NarrowString actionFailed("Failed to create ");
  const NarrowString actionName(request->action);
  actionFailed.Append(actionName.Data(), static_cast<int>(actionName.Length()));
  actionFailed.Append(" action - ");
  if (!Send(calls, &write, DataOf(request->actionText), request, actionFailed)) return false;
  write.keyPath = Joined(verb, u"\\command");
  if (!send(DataOf(request->command), "Failed to create command key - ")) return false;

  if (const DdeExecData* dde = request->dde) {
    const char* ddeFailed = "Failed to register DDE execution data - ";
    const WideString ddeKey = Joined(verb, u"\\ddeexec");
    write.keyPath = ddeKey;
    if (!send(DataOf(dde->format), ddeFailed)) return false;
    write.keyPath = Joined(ddeKey, u"\\Application");
    if (!send(DataOf(dde->application), ddeFailed)) return false;
    write.keyPath = Joined(ddeKey, u"\\Topic");
    if (!send(u"System", ddeFailed)) return false;
  }

  calls.notifyAssociationsChanged(calls.context);
  return true;
}
