// What the window's script chose to install: packages by identifier, each with the identifiers
// of its sub-packages chosen while it was the most recent selection. Process-wide, empty at
// start, never cleared during a run; filled by the script's thread before the install worker
// reads it, so it is not locked.
#pragma once

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

// One selected package.
struct PackageSelection {
  NarrowString packageId;         // the identifier given to the select-package call
  NarrowStringList subPackages;   // sub-package identifiers in call order; duplicates kept
};
static_assert(sizeof(void*) != 4 || sizeof(PackageSelection) == 20, "selection records are 20 bytes");

typedef DynArray<PackageSelection, 10> SelectionList;

// Returns the process-wide list of selections in call order.
const SelectionList& Selections();

// Appends a selection of packageId with no sub-packages (duplicates are kept).
void SelectPackage(const NarrowString& packageId);

// Adds subPackageId at the end of the last selection's sub-packages. Returns true when added;
// false, with the list unchanged, when nothing is selected yet.
bool SelectSubPackage(const NarrowString& subPackageId);

// Forgets every selection, for tests that need an empty list.
void ClearSelections();
