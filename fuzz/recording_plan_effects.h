// Recording stand-ins for the effects of a removal plan: every call is written down, nothing
// on the machine changes, and each result is picked from the item's text so that removed,
// absent, scheduled and failed items all occur.
#pragma once

#include <string>
#include <vector>

#include "uninstall/plan_commands.h"

struct PlanRecord {
  std::string command;  // "del", "regdelete", "regrevert", "rd" or "rmtree"
  WideString item;      // the path, or root, key and value joined by "|"
  ItemResult result;    // what the stand-in answered (kItemRemoved for "rd")
};

struct PlanRecorder {
  std::vector<PlanRecord> records;
  uint32_t salt = 0;  // varies the answers between inputs
};

// The table of effects over recorder.
PlanEffects RecordingPlanEffects(PlanRecorder* recorder);
