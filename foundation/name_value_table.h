// A table of names with integer values, searched by script value conversion (letter T).
// Plain C++17; no system headers.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

struct NameValue {
  WideString name;
  int32_t value;
};

typedef DynArray<NameValue, 10> NameValueTable;
static_assert(sizeof(void*) != 4 || sizeof(NameValue) == 8, "table entries are 8 bytes");
