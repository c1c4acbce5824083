// The XML document service over pugixml: the document object and the element objects it hands
// out. Every element holds a reference to its document and sits in the document's list of live
// elements, so removing a subtree or loading anew can detach the elements that pointed into the
// old nodes instead of leaving them dangling. One thread uses a document at a time.
//
// Children are asked for by index (every action of a package, every package of a
// configuration), so an element remembers where its last by-index lookup ended and the count
// it last gave: the next index walks on from there instead of from the first child. Both stay
// valid only while the document is unchanged; every change of nodes or attributes starts a new
// generation of the document, which makes them walk afresh.
#pragma once

#include <pugixml.hpp>

#include "runtime/engine_interfaces.h"
#include "runtime/held.h"
#include "runtime/single_interface_object.h"

class XmlDocumentObject;

class XmlElementObject final : public SingleInterfaceObject<IXmlElement> {
 public:
  // Adds a reference to document and joins its live list; isRoot: the document's root node.
  XmlElementObject(XmlDocumentObject* document, pugi::xml_node node, bool isRoot);
  ~XmlElementObject();
  XmlElementObject(const XmlElementObject&) = delete;
  XmlElementObject& operator=(const XmlElementObject&) = delete;

  bool GetName(NarrowString* out) override;
  int32_t CountChildren(const NarrowChar* name) override;
  IXmlElement* GetChild(const NarrowChar* name, int32_t index) override;
  int32_t CountChildrenWith(const NarrowChar* name, const NarrowChar* attribute,
                            const WideChar* value, int32_t mode) override;
  IXmlElement* FindChild(const NarrowChar* name, const NarrowChar* attribute,
                         const WideChar* value, int32_t mode, int32_t index) override;
  IXmlElement* AppendChild(const NarrowChar* name) override;
  bool RemoveChild(IXmlElement* child) override;

  bool GetAttribute(const NarrowChar* name, WideString* out) override;
  uint32_t GetUnsignedAttribute(const NarrowChar* name, uint32_t fallback) override;
  bool GetBooleanAttribute(const NarrowChar* name, bool fallback) override;
  bool SetAttribute(const NarrowChar* name, const WideChar* value) override;
  bool HasAttribute(const NarrowChar* name) override;
  bool RemoveAttribute(const NarrowChar* name) override;

  pugi::xml_node Node() const { return node_; }
  bool IsRoot() const { return isRoot_; }
  void Attach(pugi::xml_node node) { node_ = node; }
  void Detach() { node_ = pugi::xml_node(); }

  // The document's live list.
  XmlElementObject* previous = nullptr;
  XmlElementObject* next = nullptr;

 private:
  // What a by-index lookup selects: children by name (null: every element) and, for an
  // attribute search, attribute, value (UTF-8) and mode.
  struct ChildQuery {
    const NarrowChar* name;
    const NarrowChar* attribute;  // null: by name only
    const NarrowString* value8;
    int32_t mode;
  };
  // The last lookup: its query, the index asked for and the child found, in generation.
  struct ChildCursor {
    uint32_t generation = 0;  // 0: none yet (documents start at 1)
    NarrowString name, attribute, value8;
    int32_t mode = 0;
    int32_t index = 0;
    pugi::xml_node node;
  };
  struct ChildCount {
    uint32_t generation = 0;
    NarrowString name;
    int32_t count = 0;
  };

  bool Selects(const ChildQuery& query, const pugi::xml_node& node) const;
  bool SameQuery(const ChildQuery& query) const;
  // The child at index among those query selects, walking on from the cursor when it can.
  pugi::xml_node NthChild(const ChildQuery& query, int32_t index);
  // Marks a change of this element's nodes or attributes.
  void Changed();

  Held<XmlDocumentObject> document_;  // the element's own reference
  pugi::xml_node node_;
  const bool isRoot_;
  ChildCursor cursor_;
  ChildCount count_;
};

class XmlDocumentObject final : public SingleInterfaceObject<IXmlDocument> {
 public:
  XmlDocumentObject() : SingleInterfaceObject(kXmlDocumentInterface) {}
  XmlDocumentObject(const XmlDocumentObject&) = delete;
  XmlDocumentObject& operator=(const XmlDocumentObject&) = delete;

  int32_t Load(FileStream* stream) override;
  int32_t Save(FileStream* stream, uint32_t options) override;
  IXmlElement* GetRoot() override;
  IXmlElement* CreateRoot() override;

  // Returns a new element object for node with one reference, or null for an empty node or
  // when memory runs out.
  IXmlElement* MakeElement(pugi::xml_node node, bool isRoot = false);
  void Link(XmlElementObject* element);
  void Unlink(XmlElementObject* element);
  // Returns the live element object behind candidate, or null when it is not one of ours.
  XmlElementObject* Find(const IXmlElement* candidate) const;
  // Detaches every live element whose node is top or lies below it.
  void DetachSubtree(pugi::xml_node top);
  // Starts at 1 and grows with every change of nodes or attributes.
  uint32_t Generation() const { return generation_; }
  void Changed() {
    if (++generation_ == 0) generation_ = 1;
  }

 private:
  // After the nodes were replaced: roots follow the new root node, all others detach.
  void DetachAllButRoots();

  pugi::xml_document document_;
  XmlElementObject* live_ = nullptr;
  uint32_t generation_ = 1;
};
