// Between Lua values and the engine's script values. Lua strings are UTF-8, ours UTF-16.
//
// To Lua: a single value is a string; a list is a table indexed from 0 (params[0], params[1]);
// a named single value with an empty text stands for its name (that is how an event's list
// names the event). Result lists of methods are ordinary sequences indexed from 1.
// From Lua: strings and numbers become texts, booleans "true"/"false", nil "", tables lists of
// their elements 1..n.
#pragma once

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

struct lua_State;
class ScriptResult;

WideString WideFromLua(lua_State* state, int index);
void PushWide(lua_State* state, const WideString& text);
void PushScriptValue(lua_State* state, IScriptValue* value);
// Named elements of arguments become globals of that name; the others are pushed in order.
// Returns how many were pushed. A null list pushes nothing.
int PushArguments(lua_State* state, IArgumentList* arguments);
// Appends the Lua value at index to list. False (list unchanged) for a function, userdata or
// thread, or a table nested deeper than 16.
bool AppendLuaValue(lua_State* state, int index, IArgumentList* list);
// Pushes the result: nil, a string, or a sequence of strings. Returns 1.
int PushResult(lua_State* state, const ScriptResult* result);
