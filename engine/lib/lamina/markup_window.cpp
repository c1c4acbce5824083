#include "engine/lib/lamina/markup_window.h"

#include <commctrl.h>

#include <new>

#include "engine/lib/lamina/script_context.h"
#include "runtime/held.h"
#include "system/gui_calls.h"

// The linker's symbol for the start of this library's image, which is its module handle; a
// lookup by address (GetModuleHandleEx) exists only from Windows XP on.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

HINSTANCE LibraryInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

bool PrepareClass(WNDPROC procedure) {
  static bool controlsReady = false;
  if (!controlsReady) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    controlsReady = true;
  }
  return RegisterWindowClassFor(WideString(kMarkupWindowClass), LibraryInstance(), procedure,
                                reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

}  // namespace

MarkupWindow::MarkupWindow(const WindowDefinition& definition, const WideString& name)
    : definition_(definition), name_(name) {}

MarkupWindow::~MarkupWindow() {
  if (context_) {
    context_->Close();
    context_->Release();
  }
}

MarkupWindow* MarkupWindow::Create(const WindowDefinition& definition, const WideString& name,
                                   bool show) {
  if (!PrepareClass(&MarkupWindow::Procedure)) return nullptr;
  MarkupWindow* created = new (std::nothrow) MarkupWindow(definition, name);
  if (!created) return nullptr;
  created->AddReference();  // the caller's
  Held<MarkupWindow> window(created);
  window->context_ = ScriptContext::Create(name, window.get());
  if (!window->context_) return nullptr;
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
  RECT frame = {0, 0, definition.width, definition.height};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // The system window takes its reference at WM_NCCREATE and drops it at WM_NCDESTROY. A
  // creation that fails after WM_NCCREATE (a procedure refusing WM_CREATE, a display driver
  // that cannot make the window) destroys the window before CreateWindowEx returns, so both
  // have happened by then and only the caller's reference is left to drop.
  HWND handle = CreateWindowFor(exStyle, WideString(kMarkupWindowClass), definition.title, style,
                                x < 0 ? 0 : x, y < 0 ? 0 : y, width, height, nullptr, nullptr,
                                LibraryInstance(), window.get());
  if (!handle) {
    window->handle_ = nullptr;
    return nullptr;
  }
  if (!window->CreateControls()) {
    DestroyWindow(handle);
    return nullptr;
  }
  window->context_->SetWakeTarget(handle);
  if (definition.onLoad.Length() > 0) {
    // The script may close the window: it stays alive until the script has returned.
    window->AddReference();
    const Held<MarkupWindow> running(window.get());
    window->context_->RunEvent(definition.onLoad, "onload");
  }
  if (show && window->handle_) {
    ShowWindow(window->handle_, SW_SHOW);
    UpdateWindow(window->handle_);
  }
  return window.Take();
}

int32_t MarkupWindow::Query(const Guid& iid, void** out, uint8_t addReference, void* reserved) {
  if (!out) return -1;
  *out = nullptr;
  if (iid == kWindowInterface) {
    *out = static_cast<IWindow*>(this);
  } else if (iid == kScriptContextInterface || iid == kScriptCallerInterface) {
    return context_ ? context_->Query(iid, out, addReference, nullptr) : kNoInterface;
  } else {
    return kNoInterface;
  }
  if (addReference) AddReference();
  return 0;
}

int32_t MarkupWindow::Request(int32_t code) {
  if (code != kWindowRequestClose || !handle_) return -1;
  // A window belongs to its thread: from elsewhere, ask that thread to close it.
  if (context_ && !context_->OnOwnThread())
    return PostWindowMessage(handle_, WM_CLOSE, 0, 0) ? 0 : -1;
  DestroyWindow(handle_);
  return 0;
}

bool MarkupWindow::GetName(WideString* out) {
  if (!out) return false;
  *out = name_;
  return true;
}

bool MarkupWindow::SetTitle(const WideString& title) {
  return handle_ && SetWindowTextFor(handle_, title);
}

WideString MarkupWindow::Title() const { return handle_ ? WindowTextOf(handle_) : WideString(u""); }

LRESULT CALLBACK MarkupWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    MarkupWindow* self = static_cast<MarkupWindow*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
    self->handle_ = window;
    SetWindowData(window, self);
    self->AddReference();  // the system window's, dropped at WM_NCDESTROY
  }
  MarkupWindow* self = static_cast<MarkupWindow*>(WindowData(window));
  if (!self) return DefaultWindowProcedure(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT MarkupWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = handle_;
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) Clicked(LOWORD(wParam));
      return 0;
    case DM_GETDEFID: {
      const int32_t id = DefaultButtonId();
      return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case kRunQueuedMessage:
      if (context_) {
        AddReference();
        context_->RunQueued();
        Release();
      }
      return 0;
    case WM_DESTROY:
      if (context_) context_->Close();
      break;
    case WM_NCDESTROY: {
      const LRESULT result = DefaultWindowProcedure(window, message, wParam, lParam);
      SetWindowData(window, nullptr);
      handle_ = nullptr;
      for (ControlSlot& control : controls_) {
        control.handle = nullptr;
        if (control.bitmap) DeleteObject(control.bitmap);
        control.bitmap = nullptr;
      }
      if (font_) DeleteObject(font_);
      font_ = nullptr;
      Release();
      return result;
    }
    default:
      break;
  }
  return DefaultWindowProcedure(window, message, wParam, lParam);
}

void MarkupWindow::Clicked(int32_t id) {
  const int32_t index = id - 100;
  if (index < 0 || index >= controls_.Count() || controls_[index].kind != kControlButton) return;
  const WideString script = controls_[index].onClick;
  if (script.Length() == 0 || !context_) return;
  // The script may close this window; the reference keeps the object until it returns.
  AddReference();
  context_->RunEvent(script, "onclick");
  Release();
}

int32_t MarkupWindow::DefaultButtonId() const {
  for (int32_t i = 0; i < controls_.Count(); ++i)
    if (controls_[i].kind == kControlButton && definition_.controls[i].isDefault) return 100 + i;
  return 0;
}
