#include "engine/lib/lamina/lua_window_api.h"

#include <cstring>

#include "engine/lib/lamina/lua_values.h"
#include "engine/lib/lamina/markup_window.h"
#include "engine/lib/lamina/script_context.h"
#include "lua.hpp"

namespace {

// Every function does its work in a body that returns the results pushed, or -1 with an error
// message pushed; the error is raised only after the body's C++ objects are gone.
typedef int (*Body)(lua_State* state, MarkupWindow* window, int first);

// Upvalues of API closures: 1 the body, 2 the table the function belongs to (for ':' calls),
// 3 the control name (control functions only).
int CallBody(lua_State* state) {
  Body body = reinterpret_cast<Body>(lua_touserdata(state, lua_upvalueindex(1)));
  ScriptContext* context = ScriptContext::FromState(state);
  MarkupWindow* window = context ? context->Window() : nullptr;
  int first = 1;
  if (lua_gettop(state) >= 1 && lua_rawequal(state, 1, lua_upvalueindex(2))) first = 2;
  int pushed = -1;
  if (!window || !window->Handle())
    lua_pushstring(state, "the window is gone");
  else
    pushed = body(state, window, first);
  if (pushed < 0) return lua_error(state);
  return pushed;
}

int ControlIndex(lua_State* state, MarkupWindow* window) {
  const int index = window->FindControl(WideFromLua(state, lua_upvalueindex(3)));
  if (index < 0) lua_pushfstring(state, "no control \"%s\"", lua_tostring(state, lua_upvalueindex(3)));
  return index;
}

int Unsupported(lua_State* state, const char* what) {
  lua_pushfstring(state, "control \"%s\" %s", lua_tostring(state, lua_upvalueindex(3)), what);
  return -1;
}

int WindowClose(lua_State* state, MarkupWindow* window, int) {
  window->Request(kWindowRequestClose);
  return 0;
}
int WindowGetName(lua_State* state, MarkupWindow* window, int) {
  WideString name;
  window->GetName(&name);
  PushWide(state, name);
  return 1;
}
int WindowGetTitle(lua_State* state, MarkupWindow* window, int) {
  PushWide(state, window->Title());
  return 1;
}
int WindowSetTitle(lua_State* state, MarkupWindow* window, int first) {
  window->SetTitle(WideFromLua(state, first));
  return 0;
}

int ControlGetText(lua_State* state, MarkupWindow* window, int) {
  const int index = ControlIndex(state, window);
  if (index < 0) return -1;
  WideString text;
  window->GetControlText(index, &text);
  PushWide(state, text);
  return 1;
}
int ControlSetText(lua_State* state, MarkupWindow* window, int first) {
  const int index = ControlIndex(state, window);
  if (index < 0) return -1;
  window->SetControlText(index, WideFromLua(state, first));
  return 0;
}
int ControlGetValue(lua_State* state, MarkupWindow* window, int) {
  const int index = ControlIndex(state, window);
  if (index < 0) return -1;
  double value = 0;
  if (!window->GetControlValue(index, &value)) return Unsupported(state, "has no value");
  lua_pushnumber(state, value);
  return 1;
}
int ControlSetValue(lua_State* state, MarkupWindow* window, int first) {
  const int index = ControlIndex(state, window);
  if (index < 0) return -1;
  int isNumber = 0;
  const lua_Number value = lua_tonumberx(state, first, &isNumber);
  if (!isNumber) {
    lua_pushstring(state, "SetValue needs a number");
    return -1;
  }
  if (!window->SetControlValue(index, value)) return Unsupported(state, "has no value");
  return 0;
}
// The control's index with its number of items in *count, or -1 with an error pushed.
int ControlWithItems(lua_State* state, MarkupWindow* window, int32_t* count) {
  const int index = ControlIndex(state, window);
  if (index < 0) return -1;
  *count = window->ItemCount(index);
  if (*count < 0) return Unsupported(state, "has no items");
  return index;
}
int ControlGetCount(lua_State* state, MarkupWindow* window, int) {
  int32_t count = 0;
  if (ControlWithItems(state, window, &count) < 0) return -1;
  lua_pushinteger(state, count);
  return 1;
}
int ControlGetItems(lua_State* state, MarkupWindow* window, int) {
  int32_t count = 0;
  const int index = ControlWithItems(state, window, &count);
  if (index < 0) return -1;
  lua_createtable(state, count, 0);
  for (int32_t i = 0; i < count; ++i) {
    WideString text;
    window->GetItemText(index, i, &text);
    PushWide(state, text);
    lua_rawseti(state, -2, i + 1);
  }
  return 1;
}
int ControlSetItems(lua_State* state, MarkupWindow* window, int first) {
  const int index = ControlIndex(state, window);
  if (index < 0) return -1;
  if (!lua_istable(state, first)) {
    lua_pushstring(state, "SetItems needs a list of texts");
    return -1;
  }
  StringList items;
  const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(state, first));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(state, first, i);
    items.Add(WideFromLua(state, -1));
    lua_pop(state, 1);
  }
  if (!window->SetItems(index, items)) return Unsupported(state, "has no items");
  return 0;
}
// The item number argument (from 1) as an index from 0, or -1 with an error pushed.
int ItemArgument(lua_State* state, MarkupWindow* window, int control, int at) {
  int isNumber = 0;
  const lua_Integer item = lua_tointegerx(state, at, &isNumber);
  if (!isNumber || item < 1 || item > window->ItemCount(control)) {
    lua_pushstring(state, "no such item");
    return -1;
  }
  return static_cast<int>(item - 1);
}
// A check list's index with the item named by the argument at `at` in *item, or -1 with an
// error pushed.
int CheckListItem(lua_State* state, MarkupWindow* window, int at, int* item) {
  const int index = ControlIndex(state, window);
  if (index < 0) return -1;
  if (window->KindOf(index) != kControlCheckList) return Unsupported(state, "has no items");
  *item = ItemArgument(state, window, index, at);
  return *item < 0 ? -1 : index;
}
int ControlIsChecked(lua_State* state, MarkupWindow* window, int first) {
  int item = 0;
  const int index = CheckListItem(state, window, first, &item);
  if (index < 0) return -1;
  lua_pushboolean(state, window->IsItemChecked(index, item) == 1);
  return 1;
}
int ControlSetChecked(lua_State* state, MarkupWindow* window, int first) {
  int item = 0;
  const int index = CheckListItem(state, window, first, &item);
  if (index < 0) return -1;
  window->SetItemChecked(index, item, lua_toboolean(state, first + 1) != 0);
  return 0;
}
int ControlIsEnabled(lua_State* state, MarkupWindow* window, int) {
  const int index = ControlIndex(state, window);
  if (index < 0) return -1;
  lua_pushboolean(state, window->IsControlEnabled(index));
  return 1;
}
int ControlSetEnabled(lua_State* state, MarkupWindow* window, int first) {
  const int index = ControlIndex(state, window);
  if (index < 0) return -1;
  window->SetControlEnabled(index, lua_isnone(state, first) || lua_toboolean(state, first));
  return 0;
}

struct Entry {
  const char* name;
  Body body;
};

const Entry kControlFunctions[] = {
    {"GetText", ControlGetText},   {"SetText", ControlSetText},       {"GetValue", ControlGetValue},
    {"SetValue", ControlSetValue}, {"GetCount", ControlGetCount},     {"GetItems", ControlGetItems},
    {"SetItems", ControlSetItems}, {"IsChecked", ControlIsChecked},   {"SetChecked", ControlSetChecked},
    {"IsEnabled", ControlIsEnabled}, {"SetEnabled", ControlSetEnabled},
};

// Sets table[name] (table on top of the stack) to a closure of body; extra upvalue: the value
// at controlName (0: none).
void AddFunction(lua_State* state, const char* name, Body body, int controlName) {
  lua_pushlightuserdata(state, reinterpret_cast<void*>(body));
  lua_pushvalue(state, -2);
  int upvalues = 2;
  if (controlName) {
    lua_pushvalue(state, controlName);
    upvalues = 3;
  }
  lua_pushcclosure(state, CallBody, upvalues);
  lua_setfield(state, -2, name);
}

// window.Control(name): a control object, or nil when the window has no such control.
int ControlBody(lua_State* state, MarkupWindow* window, int first) {
  if (window->FindControl(WideFromLua(state, first)) < 0) {
    lua_pushnil(state);
    return 1;
  }
  const int name = lua_absindex(state, first);
  lua_newtable(state);
  for (const Entry& entry : kControlFunctions) AddFunction(state, entry.name, entry.body, name);
  return 1;
}

}  // namespace

void InstallWindowApi(lua_State* state) {
  lua_newtable(state);
  AddFunction(state, "Close", WindowClose, 0);
  AddFunction(state, "GetName", WindowGetName, 0);
  AddFunction(state, "GetTitle", WindowGetTitle, 0);
  AddFunction(state, "SetTitle", WindowSetTitle, 0);
  AddFunction(state, "Control", ControlBody, 0);
  lua_setglobal(state, "window");
}
