// The controls of a markup window: creating them from their definitions, and the operations
// scripts use on them.
#include "engine/lib/lamina/markup_window.h"

#include <commctrl.h>

#include "engine/lib/lamina/bmp_image.h"
#include "system/gui_calls.h"

namespace {

// Progress bars run over 0..kProgressSteps whatever their scale.
constexpr int kProgressSteps = 1000;

double Clip(double value, double maximum) {
  if (!(value > 0)) return 0;
  return value > maximum ? maximum : value;
}

}  // namespace

bool MarkupWindow::CreateControls() {
  const int fontSize = definition_.fontSize > 0 ? definition_.fontSize : 13;
  if (definition_.fontFace.Length() > 0) font_ = CreateFontFor(definition_.fontFace, fontSize, FW_NORMAL);
  for (int32_t i = 0; i < definition_.controls.Count(); ++i)
    if (!CreateControl(definition_.controls[i], i)) return false;
  return true;
}

bool MarkupWindow::CreateControl(const ControlDefinition& control, int32_t index) {
  ControlSlot& slot = controls_.Add(ControlSlot());
  slot.name = control.name;
  slot.kind = control.kind;
  slot.onClick = control.onClick;
  slot.maximum = control.maximum;
  slot.value = Clip(control.value, control.maximum);
  const DWORD child = WS_CHILD | WS_VISIBLE | (control.disabled ? WS_DISABLED : 0);
  const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + index));
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(handle_, GWLP_HINSTANCE));
  WideString className;
  DWORD style = child;
  DWORD exStyle = 0;
  WideString text = control.text;
  switch (control.kind) {
    case kControlText:
      className.Assign(u"STATIC");
      style |= SS_LEFT | SS_NOPREFIX;
      break;
    case kControlEdit:
      className.Assign(u"EDIT");
      style |= WS_TABSTOP | ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case kControlButton:
      className.Assign(u"BUTTON");
      style |= WS_TABSTOP | (control.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    case kControlCheckList:
      className.Assign(u"SysListView32");
      style |= WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
      exStyle = WS_EX_CLIENTEDGE;
      text.Assign(u"");
      break;
    case kControlProgress:
      className.Assign(u"msctls_progress32");
      text.Assign(u"");
      break;
    case kControlImage:
      className.Assign(u"STATIC");
      style |= SS_BITMAP;
      text.Assign(u"");
      break;
    default:
      return false;
  }
  slot.handle = CreateWindowFor(exStyle, className, text, style, control.x, control.y,
                                control.width, control.height, handle_, id, instance, nullptr);
  if (!slot.handle) return false;
  SendWindowMessage(slot.handle, WM_SETFONT,
                    reinterpret_cast<WPARAM>(font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT)), 0);
  if (control.kind == kControlCheckList) {
    SendWindowMessage(slot.handle, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                      LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    RECT client;
    GetClientRect(slot.handle, &client);
    InsertListViewColumn(slot.handle, client.right - GetSystemMetrics(SM_CXVSCROLL));
    for (int32_t i = 0; i < control.items.Count(); ++i) {
      InsertListViewItem(slot.handle, i, control.items[i].text);
      SetItemChecked(index, i, control.items[i].checked);
    }
  } else if (control.kind == kControlProgress) {
    SendWindowMessage(slot.handle, PBM_SETRANGE32, 0, kProgressSteps);
    SetControlValue(index, control.value);
  } else if (control.kind == kControlImage) {
    slot.bitmap = CreateBitmapFromBmp(control.imageBytes.Data(), control.imageBytes.Size());
    if (slot.bitmap)
      SendWindowMessage(slot.handle, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(slot.bitmap));
  }
  return true;
}

int32_t MarkupWindow::FindControl(const WideString& name) const {
  if (!handle_) return -1;
  for (int32_t i = 0; i < controls_.Count(); ++i)
    if (Compare(controls_[i].name.Data(), name.Data(), true) == 0) return i;
  return -1;
}

int32_t MarkupWindow::KindOf(int32_t index) const {
  if (!handle_ || index < 0 || index >= controls_.Count()) return -1;
  return controls_[index].kind;
}

bool MarkupWindow::GetControlText(int32_t index, WideString* text) const {
  if (KindOf(index) < 0) return false;
  *text = WindowTextOf(controls_[index].handle);
  return true;
}

bool MarkupWindow::SetControlText(int32_t index, const WideString& text) {
  if (KindOf(index) < 0) return false;
  return SetWindowTextFor(controls_[index].handle, text);
}

bool MarkupWindow::GetControlValue(int32_t index, double* value) const {
  if (KindOf(index) != kControlProgress) return false;
  *value = controls_[index].value;
  return true;
}

bool MarkupWindow::SetControlValue(int32_t index, double value) {
  if (KindOf(index) != kControlProgress) return false;
  ControlSlot& slot = controls_[index];
  slot.value = Clip(value, slot.maximum);
  const int position = static_cast<int>(slot.value / slot.maximum * kProgressSteps + 0.5);
  SendWindowMessage(slot.handle, PBM_SETPOS, position, 0);
  return true;
}

int32_t MarkupWindow::ItemCount(int32_t index) const {
  if (KindOf(index) != kControlCheckList) return -1;
  return static_cast<int32_t>(SendWindowMessage(controls_[index].handle, LVM_GETITEMCOUNT, 0, 0));
}

bool MarkupWindow::GetItemText(int32_t index, int32_t item, WideString* text) const {
  if (item < 0 || item >= ItemCount(index)) return false;
  *text = ListViewItemText(controls_[index].handle, item);
  return true;
}

bool MarkupWindow::SetItems(int32_t index, const StringList& items) {
  if (KindOf(index) != kControlCheckList) return false;
  HWND list = controls_[index].handle;
  SendWindowMessage(list, LVM_DELETEALLITEMS, 0, 0);
  for (int32_t i = 0; i < items.Count(); ++i)
    if (InsertListViewItem(list, i, items[i]) < 0) return false;
  return true;
}

int32_t MarkupWindow::IsItemChecked(int32_t index, int32_t item) const {
  if (item < 0 || item >= ItemCount(index)) return -1;
  const LRESULT state = SendWindowMessage(controls_[index].handle, LVM_GETITEMSTATE, item,
                                          LVIS_STATEIMAGEMASK);
  return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2 ? 1 : 0;
}

bool MarkupWindow::SetItemChecked(int32_t index, int32_t item, bool checked) {
  if (item < 0 || item >= ItemCount(index)) return false;
  LVITEMA state = {};
  state.stateMask = LVIS_STATEIMAGEMASK;
  state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  return SendWindowMessage(controls_[index].handle, LVM_SETITEMSTATE, item,
                           reinterpret_cast<LPARAM>(&state)) != 0;
}

bool MarkupWindow::IsControlEnabled(int32_t index) const {
  return KindOf(index) >= 0 && IsWindowEnabled(controls_[index].handle);
}

bool MarkupWindow::SetControlEnabled(int32_t index, bool enabled) {
  if (KindOf(index) < 0) return false;
  EnableWindow(controls_[index].handle, enabled ? TRUE : FALSE);
  return true;
}
