// Reading the uninstall log: its packages, the records a package holds and what each record
// says. The uninstaller plans its removal and lists the installed packages from them; the
// installer looks for an earlier installation of the product.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"
#include "runtime/held.h"

// The kinds of record in a package.
enum class LogRecord { kFile, kRegistry, kDir, kMkdir, kKey };

// Returns the element name of a kind of record.
const NarrowChar* RecordName(LogRecord kind);

// Calls visit(record) for each record of kind in package (a "package" element), by index from
// 0 to the count taken before the first visit; a record that cannot be taken is skipped. The
// record is borrowed for the call.
template <typename Visit>
void ForEachRecord(IXmlElement* package, LogRecord kind, Visit visit) {
  const NarrowChar* name = RecordName(kind);
  const int32_t count = package->CountChildren(name);
  for (int32_t i = 0; i < count; ++i) {
    const Held<IXmlElement> record(package->GetChild(name, i));
    if (record) visit(record.get());
  }
}

// Takes the two lists of a loaded log: the first "packages" and the first "files" of the first
// "UninstallLog", each with one reference; a missing one is null.
void TakeLogLists(IXmlDocument* document, IXmlElement** packages, IXmlElement** files);

// Returns the number of "package" elements of packages (the log's list) / the one at index
// with one reference, or null.
int32_t CountPackages(IXmlElement* packages);
IXmlElement* PackageAt(IXmlElement* packages, int32_t index);

// Returns the first "package" of packages whose "ID" equals id exactly, with one reference, or
// null.
IXmlElement* FindPackage(IXmlElement* packages, const WideString& id);

// Return a package's "name" / "ID"; empty when missing or for a null package.
WideString PackageName(IXmlElement* package);
WideString PackageId(IXmlElement* package);

// Returns a record's "path"; empty when missing.
WideString RecordPath(IXmlElement* record);

// True for a "file" record of a file registered as a component on its install ("IxaRegister"
// true).
bool IsComponentRecord(IXmlElement* fileRecord);
// Returns the component directory a registered file went into ("ixa_dir"); a null string when
// the record names none.
WideString ComponentDirectoryOf(IXmlElement* fileRecord);

// True for a "file" record whose file existed before the install ("existed" true).
bool ExistedBeforeInstall(IXmlElement* fileRecord);

// True for a "mkdir" record whose "confirm" is exactly "true" (letter case included): only such
// a directory is offered for removal with everything in it.
bool AsksBeforeRemoval(IXmlElement* mkdirRecord);
// True when a "mkdir" record's "quiet_answer" is "yes" (A-Z folded): a quiet uninstall removes
// the folder with its contents without asking.
bool QuietRunRemoves(IXmlElement* mkdirRecord);

// A "WinRegister" record's names as written ("root", "dest", "key"); a missing one reads as
// empty. A "regkey" record reads the same way, with an empty value name.
struct RegistryRecordNames {
  WideString root;
  WideString keyPath;
  WideString valueName;
};
RegistryRecordNames ReadRegistryRecord(IXmlElement* record);

// What a "WinRegister" record or shared entry says of the write that made it: whether it
// carries "created" at all, whether the key was created ("created" true) and whether a named
// value was new ("newvalue" true).
struct RegistryWriteFacts {
  bool known;
  bool created;
  bool newValue;
};
RegistryWriteFacts ReadWriteFacts(IXmlElement* entry);
