// A window made from markup: a real top-level Win32 window with common controls, drawn with
// the markup's font, whose scripts run in its own script context.
//
// Lifetime: the system window holds one reference (dropped when it is destroyed), the caller
// of Create another. Once destroyed, the object stays valid for its holders but every
// operation on it fails.
#pragma once

#include <windows.h>

#include "engine/lib/lamina/markup_definition.h"
#include "runtime/engine_interfaces.h"
#include "runtime/single_interface_object.h"

class ScriptContext;

// The class name of markup windows; the application object waits for them by it.
constexpr WideChar kMarkupWindowClass[] = u"LaminaMarkupWindow";

class MarkupWindow final : public ReferenceCounted<IWindow> {
 public:
  // Creates the window called name on the calling thread, runs its load script, and shows it
  // when show is set. Returns the window with one reference, or null when the system refuses.
  static MarkupWindow* Create(const WindowDefinition& definition, const WideString& name, bool show);

  int32_t Query(const Guid& iid, void** out, uint8_t addReference, void* reserved) override;
  int32_t Request(int32_t code) override;
  void* NativeHandle() override { return handle_; }
  bool GetName(WideString* out) override;

  HWND Handle() const { return handle_; }

  // Controls by name: the index, or -1. Every operation below fails for a bad index.
  int32_t FindControl(const WideString& name) const;
  int32_t KindOf(int32_t index) const;
  bool GetControlText(int32_t index, WideString* text) const;
  bool SetControlText(int32_t index, const WideString& text);
  // Progress bars, in the bar's own scale (0..max); a value outside it is clipped.
  bool GetControlValue(int32_t index, double* value) const;
  bool SetControlValue(int32_t index, double value);
  // Check lists; items count from 0.
  int32_t ItemCount(int32_t index) const;
  bool GetItemText(int32_t index, int32_t item, WideString* text) const;
  bool SetItems(int32_t index, const StringList& items);
  // 1 checked, 0 not, -1 for a bad control or item.
  int32_t IsItemChecked(int32_t index, int32_t item) const;
  bool SetItemChecked(int32_t index, int32_t item, bool checked);
  bool IsControlEnabled(int32_t index) const;
  bool SetControlEnabled(int32_t index, bool enabled);
  bool SetTitle(const WideString& title);
  WideString Title() const;

 private:
  struct ControlSlot {
    WideString name;
    int32_t kind;
    HWND handle;
    WideString onClick;
    double maximum;
    double value;
    HBITMAP bitmap;
  };

  MarkupWindow(const WindowDefinition& definition, const WideString& name);
  ~MarkupWindow();
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool CreateControls();
  bool CreateControl(const ControlDefinition& control, int32_t index);
  void Clicked(int32_t id);
  int32_t DefaultButtonId() const;

  WindowDefinition definition_;
  WideString name_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  ScriptContext* context_ = nullptr;
  DynArray<ControlSlot, 4> controls_;
};
