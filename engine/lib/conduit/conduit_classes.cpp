// conduit.dll registers with the runtime like every engine library but serves no class yet.
#include "engine/lib/served_classes.h"

const ServedClass* ServedClasses(int32_t* count) {
  *count = 0;
  return nullptr;
}
