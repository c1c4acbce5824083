// lamina.dll serves the script host's class. Its objects, by interface: script values and
// argument lists, the script host, the script object part and the InterfaceDefinitionSet.
#include "engine/lib/lamina/interface_definition_set.h"
#include "engine/lib/lamina/script_host.h"
#include "engine/lib/lamina/script_object_part.h"
#include "engine/lib/lamina/script_value.h"
#include "engine/lib/served_classes.h"

namespace {

int32_t CreateLaminaObject(const Guid& iid, void** out, IObject* outer) {
  if (iid == kScriptHostInterface) return CreateScriptHost(iid, out, outer);
  if (iid == kScriptObjectPartInterface || iid == kScriptObjectDefinitionInterface)
    return CreateScriptObjectPart(iid, out, outer);
  if (iid == kInterfaceDefinitionSetInterface) return CreateInterfaceDefinitionSet(iid, out, outer);
  return CreateScriptValue(iid, out, outer);
}

const ServedClass kClasses[] = {
    {kScriptHostClass, CreateLaminaObject},
};

}  // namespace

const ServedClass* ServedClasses(int32_t* count) { return ServeTable(kClasses, count); }
