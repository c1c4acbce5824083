// The exports of ixa.dll: the factory "OCreateInstance" and "DLLAttach".
#include <windows.h>

#include <cstdint>

#include "engine/ixa/runtime_object.h"
#include "engine/ixa/runtime_state.h"
#include "engine/services/services.h"
#include "runtime/engine_interfaces.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) SetRuntimeModule(instance);
  return TRUE;
}

// The runtime and the document classes are served here; every other class by the component
// library that the runtime's configuration names for it.
extern "C" __declspec(dllexport) int32_t OCreateInstance(const Guid* classId, const Guid* iid,
                                                         void** out, IObject* outer) {
  if (!out) return -1;
  *out = nullptr;
  if (!classId || !iid) return -1;
  if (*classId == kRuntimeClass) return CreateRuntimeObject(*iid, out, outer);
  if (*classId == kXmlDocumentClass) return CreateXmlDocumentObject(outer, *iid, out);
  return CreateFromComponents(*classId, *iid, out, outer);
}

// 1 after loading: always accepted. -1 before unloading: component libraries still loaded are
// let go, so none outlives the runtime that loaded it.
extern "C" __declspec(dllexport) int32_t DLLAttach(int32_t reason) {
  if (reason == -1) ShutdownComponents();
  return 1;
}
