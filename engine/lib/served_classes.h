// What one component library serves: a table of classes, each with the function that makes
// its objects. Every library defines ServedClasses(); component_exports.cpp turns the table
// into the two exports the runtime uses.
#pragma once

#include <cstdint>

#include "runtime/engine_interfaces.h"

// Makes an object of one class: 0 and one reference in *out, or non-zero with *out null
// (kNoInterface for an interface the class does not offer).
typedef int32_t (*ClassCreator)(const Guid& iid, void** out, IObject* outer);

struct ServedClass {
  Guid classId;
  ClassCreator create;
};

// Returns this library's table (null when it serves nothing yet) and its length in *count.
const ServedClass* ServedClasses(int32_t* count);

// Returns table with its length in *count: the answer of ServedClasses for a library's table.
template <int32_t kLength>
const ServedClass* ServeTable(const ServedClass (&table)[kLength], int32_t* count) {
  *count = kLength;
  return table;
}
