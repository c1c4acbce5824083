#include "system/shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "system/win_text.h"

namespace {

// Releases one COM interface when it goes out of scope.
template <typename Interface> struct ComReference {
  Interface* pointer = nullptr;
  ComReference() = default;
  ComReference(const ComReference&) = delete;
  ComReference& operator=(const ComReference&) = delete;
  ~ComReference() {
    if (pointer) pointer->Release();
  }
  void** Out() { return reinterpret_cast<void**>(&pointer); }
};

// Room for a path or description read back from a link.
constexpr int kFieldCapacity = 1024;

// Reads one text field of the link through get (one of the IShellLinkA getters).
template <typename Getter> bool ReadField(Getter get, NarrowString* text) {
  NarrowString buffer;
  char* chars = buffer.PrepareBuffer(kFieldCapacity);
  chars[0] = 0;
  if (FAILED(get(chars, kFieldCapacity))) return false;
  chars[kFieldCapacity - 1] = 0;
  *text = NarrowString(chars);
  return true;
}

}  // namespace

bool CreateShortcut(const NarrowString& target, const NarrowString& shortcutPath,
                    const NarrowString& description, const NarrowString& workingDirectory) {
  ComReference<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              link.Out())))
    return false;
  link.pointer->SetPath(NarrowArg(target));
  if (!description.IsNull()) link.pointer->SetDescription(description.Data());
  if (!workingDirectory.IsNull()) link.pointer->SetWorkingDirectory(workingDirectory.Data());
  ComReference<IPersistFile> file;
  if (FAILED(link.pointer->QueryInterface(IID_IPersistFile, file.Out()))) return false;
  const WideString widePath(shortcutPath);
  return SUCCEEDED(file.pointer->Save(WideArg(widePath), TRUE));
}

bool ReadShortcut(const NarrowString& shortcutPath, ShortcutFields* fields) {
  ComReference<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              link.Out())))
    return false;
  ComReference<IPersistFile> file;
  if (FAILED(link.pointer->QueryInterface(IID_IPersistFile, file.Out()))) return false;
  const WideString widePath(shortcutPath);
  if (FAILED(file.pointer->Load(WideArg(widePath), STGM_READ))) return false;
  IShellLinkA* shell = link.pointer;
  ShortcutFields read;
  const bool ok =
      ReadField([shell](char* c, int n) { return shell->GetPath(c, n, nullptr, 0); },
                &read.target) &&
      ReadField([shell](char* c, int n) { return shell->GetDescription(c, n); },
                &read.description) &&
      ReadField([shell](char* c, int n) { return shell->GetWorkingDirectory(c, n); },
                &read.workingDirectory);
  if (!ok) return false;
  *fields = read;
  return true;
}
