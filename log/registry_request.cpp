#include "log/registry_request.h"

void ResetRegistryRequest(RegistryRequest* request) {
  request->rootName.Release();
  request->keyPath.Release();
  request->valueName.Release();
  request->message.Release();
  request->valueType = kRegistryText;
  request->dataSize = 0;
  request->dispositionOut = nullptr;
  request->packageRecord = nullptr;
  request->sharedList = nullptr;
  request->createdKeys = nullptr;
  request->keyHandleOut = nullptr;
  request->saveLog = LogSaveCall();
}
