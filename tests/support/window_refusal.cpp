#include "support/window_refusal.h"

#include <windows.h>

#include <cstring>

namespace {

// One refusal per thread at a time; the tests run their windows on the main thread.
WNDPROC gOriginal = nullptr;
int gRefused = 0;
int gDestroyed = 0;

LRESULT CALLBACK Refusing(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    ++gRefused;
    return -1;
  }
  const LRESULT result = CallWindowProcW(gOriginal, window, message, wParam, lParam);
  if (message == WM_NCDESTROY) ++gDestroyed;
  return result;
}

LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "LaminaMarkupWindow") == 0) {
      gOriginal = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Refusing)));
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

WindowCreationRefusal::WindowCreationRefusal() {
  gRefused = 0;
  gDestroyed = 0;
  hook_ = SetWindowsHookExW(WH_CBT, &Watch, nullptr, GetCurrentThreadId());
}

WindowCreationRefusal::~WindowCreationRefusal() {
  if (hook_) UnhookWindowsHookEx(static_cast<HHOOK>(hook_));
}

int WindowCreationRefusal::Refused() const { return gRefused; }
int WindowCreationRefusal::Destroyed() const { return gDestroyed; }
