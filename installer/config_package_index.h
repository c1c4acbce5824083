// The configuration's "package" children by "ID" and by "name", built on the first lookup, so
// that following a chain of thousands of includes does not walk every package for each one.
#pragma once

#include <cstdint>

#include "foundation/folded_path_table.h"
#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

class ConfigPackageIndex {
 public:
  ConfigPackageIndex() = default;
  ConfigPackageIndex(const ConfigPackageIndex&) = delete;
  ConfigPackageIndex& operator=(const ConfigPackageIndex&) = delete;

  // What FindConfigPackage(root, attribute, value, package) returns, for any attribute; "ID"
  // and "name" are found through the index (built for root on the first call, again for another
  // root), the others by the walk. The configuration must not change while the index is used.
  int32_t Find(IXmlElement* root, const NarrowChar* attribute, const WideString& value,
               IXmlElement** package);

 private:
  void Build(IXmlElement* root);

  IXmlElement* root_ = nullptr;  // not held: the configuration outlives the install
  FoldedPathTable ids_;          // A-Z folded value -> index + 1 of its first package
  FoldedPathTable names_;
};
