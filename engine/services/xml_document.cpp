#include "engine/services/xml_document.h"

#include <new>
#include <utility>

#include "system/file_stream.h"

namespace {

// Comments and processing instructions are kept so that a load and a save lose nothing but
// whitespace between elements (which the indented form writes again) and the declaration (which
// the save options decide).
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// Passes pugixml's output to the stream and remembers the first refused or short write.
class StreamWriter final : public pugi::xml_writer {
 public:
  explicit StreamWriter(FileStream* stream) : stream_(stream) {}
  void write(const void* data, size_t size) override {
    if (failed_ || size == 0) return;
    uint32_t written = 0;
    if (size > UINT32_MAX || !stream_->Write(data, static_cast<uint32_t>(size), &written) ||
        written != size)
      failed_ = true;
  }
  bool Failed() const { return failed_; }

 private:
  FileStream* stream_;
  bool failed_ = false;
};

bool HasElement(const pugi::xml_node& root) {
  for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) return true;
  return false;
}

}  // namespace

int32_t XmlDocumentObject::Load(FileStream* stream) {
  if (!stream || !stream->IsOpen()) return kXmlStreamFailed;
  uint32_t size = 0;
  if (!stream->Size(&size)) return kXmlStreamFailed;
  pugi::xml_document parsed;
  if (size != 0) {
    // Map only for this load unless the caller had mapped the content already.
    const bool wasMapped = stream->image != nullptr;
    const uint8_t* content = nullptr;
    uint32_t length = 0;
    if (!stream->MapContent(&content, &length))
      return kXmlStreamFailed;
    const bool whole = length == size;
    const pugi::xml_parse_result result =
        whole ? parsed.load_buffer(content, length, kParseOptions, pugi::encoding_auto)
              : pugi::xml_parse_result();
    if (!wasMapped) stream->UnmapContent();
    if (!whole) return kXmlStreamFailed;
    if (!result) return kXmlMalformed;
  }
  document_ = std::move(parsed);
  Changed();
  DetachAllButRoots();
  return 0;
}

int32_t XmlDocumentObject::Save(FileStream* stream, uint32_t options) {
  if (!stream || !stream->IsOpen()) return kXmlStreamFailed;
  if (!HasElement(document_)) return 0;
  unsigned flags = (options & kXmlSaveIndent) ? pugi::format_indent : pugi::format_raw;
  if (!(options & kXmlSaveDeclaration)) flags |= pugi::format_no_declaration;
  StreamWriter writer(stream);
  document_.save(writer, "  ", flags, pugi::encoding_utf8);
  return writer.Failed() ? kXmlStreamFailed : 0;
}

IXmlElement* XmlDocumentObject::GetRoot() { return MakeElement(document_, true); }

IXmlElement* XmlDocumentObject::CreateRoot() {
  document_.reset();
  Changed();
  DetachAllButRoots();
  return GetRoot();
}

IXmlElement* XmlDocumentObject::MakeElement(pugi::xml_node node, bool isRoot) {
  if (!node) return nullptr;
  XmlElementObject* element = new (std::nothrow) XmlElementObject(this, node, isRoot);
  if (!element) return nullptr;
  element->AddReference();
  return element;
}

void XmlDocumentObject::Link(XmlElementObject* element) {
  element->previous = nullptr;
  element->next = live_;
  if (live_) live_->previous = element;
  live_ = element;
}

void XmlDocumentObject::Unlink(XmlElementObject* element) {
  if (element->previous)
    element->previous->next = element->next;
  else
    live_ = element->next;
  if (element->next) element->next->previous = element->previous;
  element->previous = element->next = nullptr;
}

XmlElementObject* XmlDocumentObject::Find(const IXmlElement* candidate) const {
  for (XmlElementObject* e = live_; e; e = e->next)
    if (static_cast<const IXmlElement*>(e) == candidate) return e;
  return nullptr;
}

void XmlDocumentObject::DetachSubtree(pugi::xml_node top) {
  for (XmlElementObject* e = live_; e; e = e->next) {
    for (pugi::xml_node n = e->Node(); n; n = n.parent()) {
      if (n == top) {
        e->Detach();
        break;
      }
    }
  }
}

void XmlDocumentObject::DetachAllButRoots() {
  for (XmlElementObject* e = live_; e; e = e->next) {
    if (e->IsRoot())
      e->Attach(document_);
    else
      e->Detach();
  }
}
