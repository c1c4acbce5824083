#include "log/registry_log.h"

#include "log/log_reading.h"
#include "log/log_schema.h"
#include "log/ref_count.h"
#include "runtime/held.h"
#include "foundation/registry_roots.h"

namespace {

const WideChar kEmpty[] = {0};

const WideChar* TextOrEmpty(const WideString& text) { return text.IsNull() ? kEmpty : text.Data(); }

// The attribute's value equals text with A-Z folded; a missing attribute counts as empty.
bool SameAttribute(IXmlElement* element, const NarrowChar* attribute, const WideString& text) {
  WideString value;
  element->GetAttribute(attribute, &value);
  return Compare(TextOrEmpty(value), TextOrEmpty(text), false) == 0;
}

bool SameRoot(IXmlElement* element, RegistryRoot root) {
  WideString value;
  RegistryRoot named;
  return element->GetAttribute(kRootAttribute, &value) && RegistryRootFromName(value, &named) &&
         named == root;
}

// A "regkey" names a key only; a "WinRegister" a value of it as well.
bool NamesValues(const NarrowChar* kind) { return Compare(kind, kRegistryRecord, true) == 0; }

bool Matches(IXmlElement* element, const NarrowChar* kind, const RegistryEntryName& name) {
  return SameAttribute(element, kKeyPathAttribute, name.keyPath) &&
         (!NamesValues(kind) || SameAttribute(element, kValueNameAttribute, name.valueName)) &&
         SameRoot(element, name.root);
}

IXmlElement* FindNamed(IXmlElement* list, const NarrowChar* kind, const RegistryEntryName& name) {
  const WideString& keyPath = name.keyPath;
  // With a key path the engine's search narrows the candidates; without one every record is
  // looked at, since records of the root itself have no "dest" to search for.
  const bool byPath = keyPath.Length() != 0;
  const int32_t count =
      byPath ? list->CountChildrenWith(kind, kKeyPathAttribute, keyPath.Data(), kXmlMatchNoCase)
             : list->CountChildren(kind);
  for (int32_t i = 0; i < count; ++i) {
    Held<IXmlElement> child(byPath ? list->FindChild(kind, kKeyPathAttribute, keyPath.Data(),
                                                     kXmlMatchNoCase, i)
                                   : list->GetChild(kind, i));
    if (child && Matches(child.get(), kind, name)) return child.Take();
  }
  return nullptr;
}

// The entry of sharedList of the same kind that names what record names.
IXmlElement* FindSharedOf(IXmlElement* sharedList, const NarrowChar* kind, IXmlElement* record) {
  const RegistryRecordNames names = ReadRegistryRecord(record);
  RegistryEntryName name;
  if (!RegistryRootFromName(names.root, &name.root)) return nullptr;
  name.rootName = names.root;
  name.keyPath = names.keyPath;
  name.valueName = names.valueName;
  return FindNamed(sharedList, kind, name);
}

IXmlElement* AppendNamed(IXmlElement* list, const RegistryEntryName& name,
                         const NarrowChar* kind = kRegistryRecord) {
  IXmlElement* record = list->AppendChild(kind);
  if (!record) return nullptr;
  record->SetAttribute(kRootAttribute, TextOrEmpty(name.rootName));
  if (!name.keyPath.IsNull()) record->SetAttribute(kKeyPathAttribute, TextOrEmpty(name.keyPath));
  if (NamesValues(kind) && !name.valueName.IsNull())
    record->SetAttribute(kValueNameAttribute, TextOrEmpty(name.valueName));
  return record;
}

void SetCreated(IXmlElement* record, bool created, bool newValue) {
  record->SetAttribute(kCreatedAttribute, created ? kTrueValue : kFalseValue);
  if (newValue) record->SetAttribute(kNewValueAttribute, kTrueValue);
}

}  // namespace

IXmlElement* FindRegistryEntry(IXmlElement* list, const RegistryEntryName& name) {
  return FindNamed(list, kRegistryRecord, name);
}

IXmlElement* FindSharedRegistryEntry(IXmlElement* sharedList, IXmlElement* record) {
  return FindSharedOf(sharedList, kRegistryRecord, record);
}

void AppendRegistryRecord(IXmlElement* packageRecord, const RegistryEntryName& name, bool created,
                          bool newValue) {
  const Held<IXmlElement> record(AppendNamed(packageRecord, name));
  if (record) SetCreated(record.get(), created, newValue);
}

void AppendSharedRegistryEntry(IXmlElement* sharedList, const RegistryEntryName& name,
                               bool created, bool newValue) {
  const Held<IXmlElement> entry(AppendNamed(sharedList, name));
  if (!entry) return;
  entry->SetAttribute(kRefCountAttribute, NumberText(1).Data());
  SetCreated(entry.get(), created, newValue);
}

IXmlElement* FindKeyEntry(IXmlElement* list, const RegistryEntryName& key) {
  return FindNamed(list, kKeyRecord, key);
}

IXmlElement* FindSharedKeyEntry(IXmlElement* sharedList, IXmlElement* record) {
  return FindSharedOf(sharedList, kKeyRecord, record);
}

IXmlElement* AppendKeyRecord(IXmlElement* packageRecord, const RegistryEntryName& key) {
  return AppendNamed(packageRecord, key, kKeyRecord);
}

IXmlElement* AppendSharedKeyEntry(IXmlElement* sharedList, const RegistryEntryName& key) {
  Held<IXmlElement> entry(AppendNamed(sharedList, key, kKeyRecord));
  // An entry without a count would break the rule that every shared entry has at least 1.
  if (entry && !entry->SetAttribute(kRefCountAttribute, NumberText(1).Data())) {
    sharedList->RemoveChild(entry.get());
    return nullptr;
  }
  return entry.Take();
}

void TakeOverWriteFacts(IXmlElement* record, IXmlElement* older) {
  const RegistryWriteFacts facts = ReadWriteFacts(older);
  record->RemoveAttribute(kNewValueAttribute);
  SetCreated(record, facts.created, facts.newValue);
}
