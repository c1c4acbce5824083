// The "$(name)" path language: a process-wide table of named path values and the expansion of
// texts that refer to them. Every expansion also turns "/" into "\".
#pragma once

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

// One variable: the name as first defined (its letter case kept) and the value, stored as given
// (not expanded, slashes not turned).
struct PathVariable {
  NarrowString name;
  NarrowString value;
};

// Defines name or replaces its value. The newest pair whose name matches case-sensitively is
// changed in place; without one a new pair is appended, so names that differ only in letter
// case live side by side.
void SetPathVariable(const NarrowString& name, const NarrowString& value);

// Expands the references in text. Returns true with *output holding the result; on failure
// (null text, a "$(" without its ")", a name that no variable has under any letter case, names
// nested more than 64 deep, a failure in the rest of the text) *output keeps what it held.
bool ExpandPath(NarrowString* output, const NarrowChar* text);

// The same for wide text: names are compared as narrow text and values inserted converted.
bool ExpandPath(WideString* output, const WideChar* text);

// Forgets every variable, for tests that need an empty table.
void ClearPathVariables();
