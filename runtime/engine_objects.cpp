#include "runtime/engine_objects.h"

#include "runtime/runtime_loader.h"

namespace {
CreateInstanceFunction gStandInFactory = nullptr;
}

int32_t CreateEngineObject(const Guid& classId, const Guid& iid, void** out) {
  *out = nullptr;
  const CreateInstanceFunction factory = gStandInFactory ? gStandInFactory : RuntimeFactory();
  if (!factory) return -1;
  const int32_t result = factory(&classId, &iid, out, nullptr);
  if (result != 0 || !*out) {
    *out = nullptr;
    return result != 0 ? result : -1;
  }
  return 0;
}

CreateInstanceFunction SetEngineObjectFactory(CreateInstanceFunction factory) {
  const CreateInstanceFunction previous = gStandInFactory;
  gStandInFactory = factory;
  return previous;
}
