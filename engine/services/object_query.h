// The query answer shared by the service objects: each offers exactly one interface.
#pragma once

#include "runtime/engine_interfaces.h"

// Returns 0 with self in *out (one reference added when addReference is non-zero) when iid is
// offered; kNoInterface with *out null otherwise; -1 when out is null.
inline int32_t AnswerQuery(IObject* self, const Guid& offered, const Guid& iid, void** out,
                           uint8_t addReference) {
  if (!out) return -1;
  if (iid != offered) {
    *out = nullptr;
    return kNoInterface;
  }
  if (addReference) self->AddReference();
  *out = self;
  return 0;
}
