#include "uninstall/uninstaller_payload.h"

#include <new>

#include "runtime/engine_objects.h"
#include "runtime/held.h"

namespace {

// Opens the read-only stream over the verified bytes and the engine archive over it.
void OpenPayload(UninstallerScriptObject* object, const uint8_t* bytes, uint32_t size) {
  object->payload = new (std::nothrow) FileStream();
  if (!object->payload) return;
  // The stream is read-only; the cast only fits the shared stream layout.
  if (!object->payload->OpenMemory(const_cast<uint8_t*>(bytes), size, false, nullptr, nullptr)) {
    delete object->payload;
    object->payload = nullptr;
    return;
  }
  void* made = nullptr;
  if (CreateEngineObject(kXmlDocumentClass, kArchiveInterface, &made) != 0) return;
  Held<IArchive> archive(static_cast<IArchive*>(made));
  if (archive->OpenStream(object->payload)) object->archive = archive.Take();
}

}  // namespace

bool OpenUninstallerPayload(UninstallerScriptObject* object, const WideString& programPath) {
  object->image = new (std::nothrow) ModuleImage();
  if (object->image) {
    const int loaded = programPath.IsNull() ? LoadModuleImage(object->image)
                                            : LoadFileImage(object->image, programPath);
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (loaded == 0 && LocatePayload(object->image, &bytes, &size) == 0)
      OpenPayload(object, bytes, size);
  }
  return object->image && object->payload && object->archive;
}

bool AcceptUninstallerPayload(UninstallerScriptObject* object, const WideString& programPath) {
  const bool opened = OpenUninstallerPayload(object, programPath);
  const bool registered = RegisterUninstallerScriptObject(object);
  return opened && registered;
}
