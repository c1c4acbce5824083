// The effects of a removal plan on the machine: files, directories and registry, through the
// system layer.
#pragma once

#include "foundation/strings.h"
#include "uninstall/plan_commands.h"

// What the effects remember during one run. Zero-initialised; one per run.
struct SystemEffectsState {
  WideString runningProgram;       // the running executable, read on first need
  bool runningProgramRead = false;
  WideString scheduledFile;        // the running program's file, deleted at the next restart
  WideString scheduledDirectory;   // its directory, removed then if nothing else is left in it
};

// Returns the effects table that changes the machine, with state as its context.
PlanEffects SystemPlanEffects(SystemEffectsState* state);
