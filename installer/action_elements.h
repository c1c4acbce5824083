// Reading the action elements of a package: each kind visited by index in document order,
// attributes read as wide text.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// Returns the attribute's value; a null string when the attribute is missing.
inline WideString ActionText(IXmlElement* element, const NarrowChar* attribute) {
  WideString value;
  element->GetAttribute(attribute, &value);
  return value;
}

// Calls visit(element, index, count) for the package's children called kind, by index from 0
// to the count taken before the first visit. The element is borrowed for the call; an index
// whose element cannot be taken is visited with null, so that progress shares stay exact.
template <typename Visit>
void ForEachAction(IXmlElement* package, const NarrowChar* kind, Visit visit) {
  const int32_t count = package->CountChildren(kind);
  for (int32_t i = 0; i < count; ++i) {
    IXmlElement* element = package->GetChild(kind, i);
    visit(element, i, count);
    if (element) element->Release();
  }
}

// The share of a list of count elements that is done after the element at index.
inline double ProgressShare(int32_t index, int32_t count) {
  return static_cast<double>(index + 1) / static_cast<double>(count);
}
