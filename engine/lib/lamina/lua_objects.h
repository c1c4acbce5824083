// Published script objects as Lua globals: an unknown global name is looked up among the
// published objects, so objects published after a window was made are seen too. A method is
// called as object.Method(...) or object:Method(...).
#pragma once

struct lua_State;

// Makes the globals of state look up published objects.
void InstallPublishedLookup(lua_State* state);
