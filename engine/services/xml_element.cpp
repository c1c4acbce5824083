#include "engine/services/xml_document.h"

#include <cstring>

#include "engine/services/xml_text.h"

namespace {

bool NameMatches(const pugi::xml_node& node, const NarrowChar* name) {
  return node.type() == pugi::node_element && (!name || Compare(node.name(), name, false) == 0);
}

// value8 is the searched value in UTF-8: exact equality of UTF-8 is equality of the wide text,
// and folding A-Z on UTF-8 bytes folds exactly the same characters as on the wide text.
bool AttributeMatches(const pugi::xml_node& node, const NarrowChar* attribute,
                      const NarrowString& value8, int32_t mode) {
  const pugi::xml_attribute a = node.attribute(attribute);
  if (!a) return false;
  const char* text = value8.IsNull() ? "" : value8.Data();
  switch (mode) {
    case kXmlMatchExact: return Compare(a.value(), text, true) == 0;
    case kXmlMatchAny: return true;
    case kXmlMatchNoCase: return Compare(a.value(), text, false) == 0;
    default: return false;
  }
}

bool KnownMode(int32_t mode) {
  return mode == kXmlMatchExact || mode == kXmlMatchAny || mode == kXmlMatchNoCase;
}

}  // namespace

XmlElementObject::XmlElementObject(XmlDocumentObject* document, pugi::xml_node node, bool isRoot)
    : SingleInterfaceObject(kXmlElementInterface),
      document_(document),
      node_(node),
      isRoot_(isRoot) {
  document_->AddReference();
  document_->Link(this);
}

XmlElementObject::~XmlElementObject() { document_->Unlink(this); }

bool XmlElementObject::GetName(NarrowString* out) {
  if (!node_) return false;
  out->Assign(node_.name());
  return true;
}

bool XmlElementObject::Selects(const ChildQuery& query, const pugi::xml_node& node) const {
  return NameMatches(node, query.name) &&
         (!query.attribute || AttributeMatches(node, query.attribute, *query.value8, query.mode));
}

bool XmlElementObject::SameQuery(const ChildQuery& query) const {
  if (cursor_.generation != document_->Generation()) return false;
  if (cursor_.name.IsNull() != !query.name) return false;
  if (query.name && std::strcmp(cursor_.name.Data(), query.name) != 0) return false;
  if (cursor_.attribute.IsNull() != !query.attribute) return false;
  if (!query.attribute) return true;
  return std::strcmp(cursor_.attribute.Data(), query.attribute) == 0 &&
         cursor_.mode == query.mode && cursor_.value8.IsNull() == query.value8->IsNull() &&
         (query.value8->IsNull() || std::strcmp(cursor_.value8.Data(), query.value8->Data()) == 0);
}

pugi::xml_node XmlElementObject::NthChild(const ChildQuery& query, int32_t index) {
  pugi::xml_node n = node_.first_child();
  int32_t at = 0;
  if (cursor_.node && cursor_.index <= index && SameQuery(query)) {
    n = cursor_.node;
    at = cursor_.index;
  }
  for (; n; n = n.next_sibling()) {
    if (!Selects(query, n)) continue;
    if (at == index) break;
    ++at;
  }
  if (!n) return n;
  if (!SameQuery(query)) {
    cursor_.name = query.name ? NarrowString(query.name) : NarrowString();
    cursor_.attribute = query.attribute ? NarrowString(query.attribute) : NarrowString();
    cursor_.value8 = query.attribute ? *query.value8 : NarrowString();
    cursor_.mode = query.mode;
    cursor_.generation = document_->Generation();
  }
  cursor_.index = index;
  cursor_.node = n;
  return n;
}

void XmlElementObject::Changed() { document_->Changed(); }

int32_t XmlElementObject::CountChildren(const NarrowChar* name) {
  if (count_.generation == document_->Generation() && count_.name.IsNull() == !name &&
      (!name || std::strcmp(count_.name.Data(), name) == 0))
    return count_.count;
  int32_t count = 0;
  for (pugi::xml_node n = node_.first_child(); n; n = n.next_sibling())
    if (NameMatches(n, name)) ++count;
  count_.generation = document_->Generation();
  count_.name = name ? NarrowString(name) : NarrowString();
  count_.count = count;
  return count;
}

IXmlElement* XmlElementObject::GetChild(const NarrowChar* name, int32_t index) {
  if (index < 0) return nullptr;
  const pugi::xml_node n = NthChild(ChildQuery{name, nullptr, nullptr, 0}, index);
  return n ? document_->MakeElement(n) : nullptr;
}

int32_t XmlElementObject::CountChildrenWith(const NarrowChar* name, const NarrowChar* attribute,
                                            const WideChar* value, int32_t mode) {
  if (!attribute || !KnownMode(mode)) return 0;
  const NarrowString value8 = Utf8FromWide(value);
  int32_t count = 0;
  for (pugi::xml_node n = node_.first_child(); n; n = n.next_sibling())
    if (NameMatches(n, name) && AttributeMatches(n, attribute, value8, mode)) ++count;
  return count;
}

IXmlElement* XmlElementObject::FindChild(const NarrowChar* name, const NarrowChar* attribute,
                                         const WideChar* value, int32_t mode, int32_t index) {
  if (!attribute || !KnownMode(mode) || index < 0) return nullptr;
  const NarrowString value8 = Utf8FromWide(value);
  const pugi::xml_node n = NthChild(ChildQuery{name, attribute, &value8, mode}, index);
  return n ? document_->MakeElement(n) : nullptr;
}

IXmlElement* XmlElementObject::AppendChild(const NarrowChar* name) {
  // A name pugixml would write but no parser could read back would spoil the whole file.
  if (!node_ || !IsXmlName(name)) return nullptr;
  if (node_.type() != pugi::node_element && node_.type() != pugi::node_document) return nullptr;
  Changed();
  return document_->MakeElement(node_.append_child(name));
}

bool XmlElementObject::RemoveChild(IXmlElement* child) {
  XmlElementObject* element = document_->Find(child);
  if (!node_ || !element || element->IsRoot() || element->Node().parent() != node_) return false;
  const pugi::xml_node target = element->Node();
  Changed();
  document_->DetachSubtree(target);
  return node_.remove_child(target);
}

bool XmlElementObject::GetAttribute(const NarrowChar* name, WideString* out) {
  if (!name) return false;
  const pugi::xml_attribute a = node_.attribute(name);
  if (!a) return false;
  *out = WideFromUtf8(a.value());
  return true;
}

uint32_t XmlElementObject::GetUnsignedAttribute(const NarrowChar* name, uint32_t fallback) {
  uint32_t value = fallback;
  if (name) ParseUnsignedText(node_.attribute(name).as_string(nullptr), &value);
  return value;
}

bool XmlElementObject::GetBooleanAttribute(const NarrowChar* name, bool fallback) {
  bool value = fallback;
  if (name) ParseBooleanText(node_.attribute(name).as_string(nullptr), &value);
  return value;
}

bool XmlElementObject::SetAttribute(const NarrowChar* name, const WideChar* value) {
  if (!node_ || node_.type() != pugi::node_element || !IsXmlName(name)) return false;
  const NarrowString value8 = Utf8FromWide(value);
  Changed();
  pugi::xml_attribute a = node_.attribute(name);
  if (!a) a = node_.append_attribute(name);
  return a && a.set_value(value8.IsNull() ? "" : value8.Data());
}

bool XmlElementObject::HasAttribute(const NarrowChar* name) {
  return name && node_.attribute(name);
}

bool XmlElementObject::RemoveAttribute(const NarrowChar* name) {
  if (!name) return false;
  Changed();
  return node_.remove_attribute(name);
}
