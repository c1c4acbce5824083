#include "engine/services/services.h"

#include "engine/services/engine_archive.h"
#include "engine/services/xml_document.h"
#include "runtime/single_interface_object.h"

int32_t CreateXmlDocumentObject(IObject*, const Guid& iid, void** out) {
  if (!out) return -1;
  *out = nullptr;
  if (iid == kXmlDocumentInterface) return MakeObject<XmlDocumentObject>(iid, out);
  if (iid == kArchiveInterface) return MakeObject<EngineArchiveObject>(iid, out);
  return kNoInterface;
}
