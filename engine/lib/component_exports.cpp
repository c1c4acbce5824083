// The exports of every component library: "IxaListClasses" tells the runtime at registration
// which classes the library serves, "OCreateInstance" makes their objects.
#include <cstdint>

#include "engine/lib/served_classes.h"

extern "C" __declspec(dllexport) int32_t IxaListClasses(Guid* classes, int32_t capacity) {
  int32_t count = 0;
  const ServedClass* table = ServedClasses(&count);
  for (int32_t i = 0; i < count && i < capacity && classes; ++i) classes[i] = table[i].classId;
  return count;
}

extern "C" __declspec(dllexport) int32_t OCreateInstance(const Guid* classId, const Guid* iid,
                                                         void** out, IObject* outer) {
  if (!out) return -1;
  *out = nullptr;
  if (!classId || !iid) return -1;
  int32_t count = 0;
  const ServedClass* table = ServedClasses(&count);
  for (int32_t i = 0; i < count; ++i)
    if (table[i].classId == *classId) return table[i].create(*iid, out, outer);
  return -1;
}
