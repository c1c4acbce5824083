#include "installer/package_selection.h"

namespace {

SelectionList& SelectionStorage() {
  static SelectionList list;
  return list;
}

}  // namespace

const SelectionList& Selections() { return SelectionStorage(); }

void SelectPackage(const NarrowString& packageId) {
  PackageSelection selection;
  selection.packageId = packageId;
  SelectionStorage().Add(std::move(selection));
}

bool SelectSubPackage(const NarrowString& subPackageId) {
  SelectionList& list = SelectionStorage();
  if (list.Count() == 0) return false;
  // The last entry is replaced by an extended copy (its strings are shared, not duplicated);
  // earlier entries never change.
  PackageSelection extended = list[list.Count() - 1];
  extended.subPackages.Add(subPackageId);
  list.RemoveLast();
  list.Add(std::move(extended));
  return true;
}

void ClearSelections() { SelectionStorage().SetSize(0, true); }
