#include "installer/installer_script_object.h"

#include "installer/method_dispatcher.h"
#include "runtime/engine_objects.h"
#include "system/com_apartment.h"

bool PublishInstallerScriptObject() {
  // The main thread keeps its apartment for the whole run (shell calls of the methods).
  ComApartmentBegin();
  void* made = nullptr;
  if (CreateEngineObject(kScriptHostClass, kScriptHostInterface, &made) != 0) return false;
  IScriptHost* host = static_cast<IScriptHost*>(made);

  InstallerScriptObject* object = new InstallerScriptObject();
  // Our own reference, never released: the object lives until the process ends.
  object->AddReference();
  IScriptObjectDefinition* definition = nullptr;
  if (object->CreatePart(kScriptHostClass, kScriptObjectPartInterface) != 0 ||
      object->Query(kScriptObjectDefinitionInterface, reinterpret_cast<void**>(&definition), 0) != 0 ||
      !definition) {
    host->Release();
    object->Release();
    return false;
  }
  definition->SetScriptName(u"installer");
  definition->SetClassName(u"Installer-Script-Object");
  definition->SetFlags(0x10000);
  for (const InstallerMethod& method : kInstallerMethods)
    definition->AddMethod(method.name, u"", 0, DispatchMethod, definition, object, method.id);
  definition->SetClosingSettings(1, 0);
  const bool published = host->Publish(definition) == 0;
  host->Release();
  if (!published) object->Release();
  return published;
}
