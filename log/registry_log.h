// The "WinRegister" records of the uninstall log: one per written value in a package record,
// one reference-counted entry per shared value in the shared list ("files").
#pragma once

#include "foundation/registry_roots.h"
#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// Which value a record names. Null and empty texts both mean "none": a missing "dest" is the
// root itself, a missing "key" the key's default value.
struct RegistryEntryName {
  RegistryRoot root;
  WideString rootName;   // as written in the request; the record keeps it unchanged
  WideString keyPath;    // "dest", written only when not null
  WideString valueName;  // "key", written only when not null
};

// Returns the first "WinRegister" child of list whose "root" names the same root key (any of
// its names), whose "dest" equals the key path and whose "key" equals the value name (A-Z
// folded), with one reference; null when there is none.
IXmlElement* FindRegistryEntry(IXmlElement* list, const RegistryEntryName& name);

// Returns the first "WinRegister" entry of sharedList for the same value as the package's
// "WinRegister" record: a "root" naming the same root key (any of its names), and "dest" and
// "key" equal with A-Z folded (a missing attribute counts as empty). One reference; null when
// none matches or the record's root is not a root name.
IXmlElement* FindSharedRegistryEntry(IXmlElement* sharedList, IXmlElement* record);

// Appends a package record: "root", "dest", "key", "created", then "newvalue" "true" when
// newValue is set. Failures of the element service are not reported.
void AppendRegistryRecord(IXmlElement* packageRecord, const RegistryEntryName& name, bool created,
                          bool newValue);

// Appends a shared entry with "RefCount" "1", followed by the first writer's "created" and,
// when set, "newvalue" "true".
void AppendSharedRegistryEntry(IXmlElement* sharedList, const RegistryEntryName& name,
                               bool created, bool newValue);


// The "regkey" records of keys an install created: in a package record, one per key level the
// package created or used; in the shared list, one per key with the number of packages holding
// such a record as "RefCount". The name's value name is not used.

// Returns the first "regkey" child of list for the same root key (any of its names) and key
// path (A-Z folded), with one reference; null when there is none.
IXmlElement* FindKeyEntry(IXmlElement* list, const RegistryEntryName& key);
// Returns the "regkey" entry of sharedList for the same key as a package's "regkey" record,
// with one reference; null when none matches or the record's root is not a root name.
IXmlElement* FindSharedKeyEntry(IXmlElement* sharedList, IXmlElement* record);
// Appends a "regkey" with "root" and "dest" to list and returns it with one reference (null
// when the append failed); in the shared list with "RefCount" "1" as well.
IXmlElement* AppendKeyRecord(IXmlElement* packageRecord, const RegistryEntryName& key);
IXmlElement* AppendSharedKeyEntry(IXmlElement* sharedList, const RegistryEntryName& key);
// Makes record tell the story of an older record of the same value whose layer is gone: its
// "created" and "newvalue" become older's (a missing "created" reads as false; "newvalue" is
// removed unless older's is true), so that undoing record later deletes or restores as undoing
// older would have.
void TakeOverWriteFacts(IXmlElement* record, IXmlElement* older);
