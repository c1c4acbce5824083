// lattice.dll serves kLatticeAppClass: OLatticeApp and the folder dialog, by interface.
#include "engine/lib/lattice/folder_dialog.h"
#include "engine/lib/lattice/lattice_app.h"
#include "engine/lib/served_classes.h"

namespace {

int32_t CreateLatticeObject(const Guid& iid, void** out, IObject* outer) {
  if (iid == kFolderDialogInterface) return CreateFolderDialog(iid, out, outer);
  return CreateLatticeApp(iid, out, outer);
}

const ServedClass kClasses[] = {
    {kLatticeAppClass, CreateLatticeObject},
};

}  // namespace

const ServedClass* ServedClasses(int32_t* count) { return ServeTable(kClasses, count); }
