// lattice.dll will serve OLatticeApp and the folder dialog (kLatticeAppClass); until it does,
// it lists no class, so the runtime refuses that class instead of handing out a dead object.
#include "engine/lib/served_classes.h"

const ServedClass* ServedClasses(int32_t* count) {
  *count = 0;
  return nullptr;
}
