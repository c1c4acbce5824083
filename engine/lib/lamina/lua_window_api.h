// The script API of a window's context: the global `window` (Close, GetName, GetTitle,
// SetTitle, Control) and the control objects window.Control(name) returns (GetText, SetText,
// GetValue, SetValue, GetItems, SetItems, GetCount, IsChecked, SetChecked, IsEnabled,
// SetEnabled). Both obj.Method(...) and obj:Method(...) work; items count from 1.
#pragma once

struct lua_State;

void InstallWindowApi(lua_State* state);
