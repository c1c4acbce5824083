// The check in front of every change a removal plan makes: an item that names a root, a
// relative path, a protected folder of the system or the user (or a folder that holds one), or
// a registry root or a key every program shares, is refused before anything is touched, with a
// support log record that says why.
#pragma once

#include "system/protected_folders.h"
#include "uninstall/plan_commands.h"

struct GuardedEffectsState {
  PlanEffects inner;              // the effects that run for the items that may go
  ProtectedPlaces folders;        // the protected folders of this machine, short names on need
};

// Returns effects that answer kItemRefused for a refused item and call state->inner's for the
// others; state is their context. A registry root name that is not known is left to the inner
// effects, which fail on it.
PlanEffects GuardedPlanEffects(GuardedEffectsState* state);
