// A library planted where a program might load it by a bare name: it records every load in the
// environment variable PLANTED_LIBRARY_LOADED, and offers the media runtime's reader factory
// so that it passes for wmvcore.dll.
#include <windows.h>

extern "C" __declspec(dllexport) HRESULT WINAPI WMCreateReader(void*, DWORD, void** reader) {
  if (reader) *reader = nullptr;
  return E_NOTIMPL;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) SetEnvironmentVariableA("PLANTED_LIBRARY_LOADED", "1");
  return TRUE;
}
