// The walk over the tokens of a removal plan: which command runs with which operands, in which
// order, and which items could not be removed. Every change to the machine goes through a table
// of effects, so the walk itself is plain C++17 and runs with recording stand-ins as well.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

// What became of one item.
enum ItemResult : int {
  kItemRemoved = 0,     // removed or restored now
  kItemAbsent = 1,      // already gone, or nothing to restore: counts as done
  kItemScheduled = 2,   // removed at the next restart: counts as done
  kItemFailed = -1,     // still there
};

// The changes a plan makes. Registry operands are passed as they stand in the plan (root name,
// key path, value name); the effect looks the root up.
struct PlanEffects {
  void* context;
  ItemResult (*deleteFile)(void* context, const WideString& path);
  // An empty value name means the key with all its subkeys.
  ItemResult (*deleteRegistry)(void* context, const WideString& root, const WideString& key,
                               const WideString& value);
  ItemResult (*revertRegistry)(void* context, const WideString& root, const WideString& key,
                               const WideString& value);
  // Removes the directory only when it is empty; the result does not count.
  void (*removeEmptyDirectory)(void* context, const WideString& path);
  ItemResult (*removeTree)(void* context, const WideString& path);
};

// The items that could not be removed, in the order they failed, each as a text for the user.
struct PlanOutcome {
  StringList failed;
};

// Carries out the commands of the plan tokens in order: del, regdelete and regrevert at once;
// then the rd directories, deepest first (plan order among equals); then the rmtree trees in
// plan order. Command words match without regard to case; any other token is skipped alone; a
// command that lacks operands ends the walk. Failed items are added to outcome->failed.
void RunPlanCommands(const StringList& tokens, const PlanEffects& effects, PlanOutcome* outcome);

// Returns the number of levels of a path: its "\" and "/" characters, a trailing one (or run of
// them) not counted.
int32_t PathDepth(const WideString& path);

// Indexes into a list.
typedef DynArray<int32_t, 16> IndexList;

// Replaces *order with the indexes of paths, deepest first and in list order among paths of
// equal depth.
void DeepestFirst(const StringList& paths, IndexList* order);
