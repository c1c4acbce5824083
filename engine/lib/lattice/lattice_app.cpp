#include "engine/lib/lattice/lattice_app.h"

#include <windows.h>

#include "engine/lib/lamina/markup_window.h"
#include "runtime/single_interface_object.h"
#include "system/gui_calls.h"

namespace {

BOOL CALLBACK CountMarkupWindow(HWND window, LPARAM count) {
  if (IsWindowOfClass(window, WideString(kMarkupWindowClass))) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// The markup windows of the calling thread.
int MarkupWindowCount() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountMarkupWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

class LatticeApp final : public SingleInterfaceObject<ILatticeApp> {
 public:
  LatticeApp() : SingleInterfaceObject(kLatticeAppInterface) {}

  int32_t SetArguments(const StringList* arguments) override {
    arguments_.SetSize(0, true);
    if (arguments)
      for (const WideString& argument : *arguments) arguments_.Add(argument);
    return 0;
  }

  int32_t Run() override {
    if (ended_) return -1;
    if (MarkupWindowCount() == 0) return 1;
    const WideString dialogClass(kMarkupWindowClass);
    // A window goes away while one of its messages is handled, so the count is checked after
    // every message.
    while (MarkupWindowCount() > 0) {
      const int step = DispatchNextMessage(dialogClass);
      if (step == 0) {
        PostQuitMessage(0);
        break;
      }
      if (step < 0) break;
    }
    return 0;
  }

  int32_t End() override {
    ended_ = true;
    arguments_.SetSize(0, true);
    return 0;
  }

 private:
  ~LatticeApp() = default;
  bool ended_ = false;
  StringList arguments_;
};

}  // namespace

int32_t CreateLatticeApp(const Guid& iid, void** out, IObject* outer) {
  return CreatePlainObject<LatticeApp>(kLatticeAppInterface, iid, out, outer);
}
