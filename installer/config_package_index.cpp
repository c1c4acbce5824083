#include "installer/config_package_index.h"

#include <cstring>

#include "installer/config_packages.h"
#include "runtime/held.h"

namespace {

constexpr NarrowChar kIdAttribute[] = "ID";
constexpr NarrowChar kNameAttribute[] = "name";

}  // namespace

int32_t ConfigPackageIndex::Find(IXmlElement* root, const NarrowChar* attribute,
                                 const WideString& value, IXmlElement** package) {
  const bool byId = attribute && std::strcmp(attribute, kIdAttribute) == 0;
  const bool byName = attribute && std::strcmp(attribute, kNameAttribute) == 0;
  // The table folds A-Z and holds no empty text: those lookups take the walk.
  if (!root || (!byId && !byName) || value.Length() == 0)
    return FindConfigPackage(root, attribute, value, package);
  *package = nullptr;
  if (root != root_) Build(root);
  const uintptr_t found = (byId ? ids_ : names_).Find(value);
  if (found == 0) return -1;
  const int32_t index = static_cast<int32_t>(found - 1);
  Held<IXmlElement> candidate(root->GetChild("package", index));
  WideString text;
  if (candidate && candidate->GetAttribute(attribute, &text) && text.Equals(value)) {
    *package = candidate.Take();
    return index;
  }
  // The first package of the folded text differs in case: another one may match exactly.
  return FindConfigPackage(root, attribute, value, package);
}

void ConfigPackageIndex::Build(IXmlElement* root) {
  ids_.Clear();
  names_.Clear();
  root_ = root;
  const int32_t count = root->CountChildren("package");
  for (int32_t i = 0; i < count; ++i) {
    const Held<IXmlElement> package(root->GetChild("package", i));
    if (!package) continue;
    WideString text;
    if (package->GetAttribute(kIdAttribute, &text)) ids_.Add(text, static_cast<uintptr_t>(i) + 1);
    text.Release();
    if (package->GetAttribute(kNameAttribute, &text))
      names_.Add(text, static_cast<uintptr_t>(i) + 1);
  }
}
