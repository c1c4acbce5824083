// lamina.dll serves the script host's class; for now its objects are script values and
// argument lists (see script_value.h).
#include "engine/lib/lamina/script_value.h"
#include "engine/lib/served_classes.h"

namespace {
const ServedClass kClasses[] = {
    {kScriptHostClass, CreateScriptValue},
};
}  // namespace

const ServedClass* ServedClasses(int32_t* count) {
  *count = static_cast<int32_t>(sizeof kClasses / sizeof kClasses[0]);
  return kClasses;
}
