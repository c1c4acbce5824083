#include "system/message_box.h"

#include <windows.h>

#include <atomic>

#include "system/platform.h"
#include "system/win_text.h"

namespace {
// Boxes are shown from the install worker too, so the hook is read atomically.
std::atomic<MessageBoxHook> g_hook{nullptr};
}  // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) { return g_hook.exchange(hook); }

int ShowMessageBox(const WideString& caption, const WideString& text, uint32_t flags) {
  if (const MessageBoxHook hook = g_hook.load()) return hook(caption, text, flags);
  if (IsWidePlatform()) return MessageBoxW(nullptr, WideArg(text), WideArg(caption), flags);
  return MessageBoxA(nullptr, NarrowArg(NarrowCopy(text)), NarrowArg(NarrowCopy(caption)), flags);
}

int ShowMessageBox(const NarrowString& caption, const NarrowString& text, uint32_t flags) {
  return ShowMessageBox(WideString(caption), WideString(text), flags);
}
