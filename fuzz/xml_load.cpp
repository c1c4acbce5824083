#include "xml_load.h"

#include <cstdlib>
#include <cstring>

#include "engine/services/xml_document.h"
#include "system/file_stream.h"

IXmlDocument* LoadFuzzDocument(const uint8_t* data, size_t size, int32_t* result) {
  XmlDocumentObject* document = new XmlDocumentObject();
  document->AddReference();
  uint8_t* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(block, data, size);
  FileStream stream;
  stream.OpenMemory(block, static_cast<uint32_t>(size), false, u"document", nullptr);
  *result = document->Load(&stream);
  stream.Close();
  std::free(block);
  return document;
}

IXmlElement* FirstChild(IXmlElement* parent, const char* name) {
  return parent ? parent->GetChild(name, 0) : nullptr;
}
