#include "engine/services/services.h"

#include <new>

#include "engine/services/engine_archive.h"
#include "engine/services/xml_document.h"

int32_t CreateXmlDocumentObject(IObject*, const Guid& iid, void** out) {
  if (!out) return -1;
  *out = nullptr;
  if (iid == kXmlDocumentInterface) {
    XmlDocumentObject* document = new (std::nothrow) XmlDocumentObject();
    if (!document) return -1;
    document->AddReference();
    *out = static_cast<IXmlDocument*>(document);
    return 0;
  }
  if (iid == kArchiveInterface) {
    EngineArchiveObject* archive = new (std::nothrow) EngineArchiveObject();
    if (!archive) return -1;
    archive->AddReference();
    *out = static_cast<IArchive*>(archive);
    return 0;
  }
  return kNoInterface;
}
