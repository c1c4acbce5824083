// InterfaceDefinitionSet: the windows of the markup entries loaded so far, and the factory
// that makes windows from them.
#pragma once

#include "engine/lib/lamina/markup_definition.h"
#include "runtime/engine_interfaces.h"

// 0 and a new, empty set (one reference) for kInterfaceDefinitionSetInterface; kNoInterface
// otherwise, -2 with an outer object, -1 out of memory; *out null on failure.
int32_t CreateInterfaceDefinitionSet(const Guid& iid, void** out, IObject* outer);

// The factory of a set: holds a reference to the set's definitions.
class DefinitionStore;
IWindowFactory* NewWindowFactory(DefinitionStore* store);

// The loaded definitions, shared by a set and its factories.
class DefinitionStore {
 public:
  void AddReference();
  void Release();
  WindowDefinitionList& Windows() { return windows_; }
  // The last loaded window called name (A-Z folded), or null.
  const WindowDefinition* Find(const WideString& name) const;

 private:
  volatile long references_ = 1;
  WindowDefinitionList windows_;
};
