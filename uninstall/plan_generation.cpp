#include "uninstall/plan_generation.h"

#include <algorithm>
#include <cstdint>

#include "log/log_reading.h"
#include "log/log_records.h"
#include "log/ref_count.h"
#include "log/registry_log.h"
#include "runtime/held.h"
#include "uninstall/plan_commands.h"
#include "uninstall/plan_fields.h"

namespace {

// The line "command "path"", with the path spelled as plan_fields.h reads it back.
WideString PathLine(const WideChar* command, const WideString& path) {
  WideString line(command);
  line.Append(u" ");
  AppendQuotedField(&line, path);
  line.Append(u"\n");
  return line;
}

bool Holds(const IndexList& list, int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// One package being walked: its place among the packages and the records of it that stay.
struct PackageWalk {
  IXmlElement* packages;
  IXmlElement* files;
  IXmlElement* package;
  int32_t index;
  const PlanWalkEffects* effects;
  PlanDraft* draft;
  IndexList keptFiles, keptValues, keptTrees;
};

// Appends line to the plan; returns true when its item stayed, so its record must too.
bool WriteLine(PackageWalk* walk, const WideString& line) {
  walk->draft->text.Append(line.Data());
  const PlanWalkEffects& effects = *walk->effects;
  return effects.stayed && effects.stayed(effects.context, line);
}

// Returns the first other package in the log that records a file at path, with one reference,
// or null: the file stays for that package, whose own record removes it when it goes (a package
// that includes another's package records the other's files too).
IXmlElement* OtherPackageWithFile(const PackageWalk& walk, const WideString& path) {
  const int32_t count = CountPackages(walk.packages);
  for (int32_t i = 0; i < count; ++i) {
    if (i == walk.index) continue;
    Held<IXmlElement> other(PackageAt(walk.packages, i));
    if (!other) continue;
    const Held<IXmlElement> record(FindFileRecord(other.get(), path));
    if (record) return other.Take();
  }
  return nullptr;
}

// True when path lies below directory (A-Z folded).
bool IsBelow(const WideString& path, const WideString& directory) {
  const uint32_t n = directory.Length();
  if (n == 0 || path.Length() <= n) return false;
  const WideChar next = path.Data()[n];
  return (next == u'\\' || next == u'/') && Compare(path.Data(), directory.Data(), false, n) == 0;
}

// The folders this package made for a file that stays for another package become that
// package's too, so that they go with the file.
void HandOverFolders(const PackageWalk& walk, IXmlElement* other, const WideString& path) {
  ForEachRecord(walk.package, LogRecord::kDir, [other, &path](IXmlElement* record) {
    const WideString directory = RecordPath(record);
    if (IsBelow(path, directory)) AppendDirRecordOnce(other, directory);
  });
}

// The record of the nearest newer package (later in the log) that wrote the same value again:
// its write made the backup that holds this package's value. Null when there is none.
IXmlElement* NewerRecordOfValue(const PackageWalk& walk, IXmlElement* record) {
  const int32_t count = CountPackages(walk.packages);
  for (int32_t i = walk.index + 1; i < count; ++i) {
    const Held<IXmlElement> newer(PackageAt(walk.packages, i));
    if (!newer) continue;
    if (IXmlElement* found = FindSharedRegistryEntry(newer.get(), record)) return found;
  }
  return nullptr;
}

// Drops the package's reference from a shared entry. Returns true when it held the last one, so
// the item goes with the package; false when others still hold it, or when the count is damaged
// and the entry is dropped while the item stays for the other holders' records.
bool HeldLastReference(IXmlElement* files, IXmlElement* shared) {
  const ReferenceDrop drop = DropReference(shared);
  if (drop == ReferenceDrop::kDamaged) files->RemoveChild(shared);
  return drop == ReferenceDrop::kLastReference;
}

void PlanFiles(PackageWalk* walk) {
  const int32_t count = walk->package->CountChildren(RecordName(LogRecord::kFile));
  for (int32_t i = 0; i < count; ++i) {
    const Held<IXmlElement> record(walk->package->GetChild(RecordName(LogRecord::kFile), i));
    if (!record) continue;
    const WideString path = RecordPath(record.get());
    const Held<IXmlElement> shared(FindSharedFile(walk->files, path));
    if (shared) {
      if (!HeldLastReference(walk->files, shared.get())) continue;
    } else if (const Held<IXmlElement> other{OtherPackageWithFile(*walk, path)}) {
      HandOverFolders(*walk, other.get(), path);
      // This package made the file: the other, which found it there, now owns its removal.
      if (!ExistedBeforeInstall(record.get())) {
        const Held<IXmlElement> otherRecord(FindFileRecord(other.get(), path));
        ClearExistedBeforeInstall(otherRecord.get());
      }
      continue;
    }
    // A file that was there before the install wrote over it is not the install's to remove,
    // nor its registration (the file's own product made that).
    if (ExistedBeforeInstall(record.get())) {
      if (shared) walk->files->RemoveChild(shared.get());
      continue;
    }
    // A file that stayed keeps the last reference of its shared entry with its record.
    if (WriteLine(walk, PathLine(u"del", path))) {
      walk->keptFiles.Add(i);
      continue;
    }
    if (shared) walk->files->RemoveChild(shared.get());
    if (!IsComponentRecord(record.get())) continue;
    walk->draft->components.Add(path);
    walk->draft->componentDirectories.Add(ComponentDirectoryOf(record.get()));
  }
}

// How the value goes: "regdelete" for what the install created (a key, or with "newvalue" a
// value that did not exist before), "regrevert" to put back what it replaced. A shared entry
// that carries "created" was written by the first install of the value, so it knows better than
// the record of the package that happens to hold the last reference.
bool DeletesValue(IXmlElement* record, IXmlElement* shared, const WideString& key) {
  RegistryWriteFacts facts = shared ? ReadWriteFacts(shared) : RegistryWriteFacts{};
  if (!facts.known) facts = ReadWriteFacts(record);
  if (facts.created) return true;
  // An empty value name would make "regdelete" remove the whole key, which existed before; a
  // new default value is left to "regrevert", which finds no backup and keeps the key.
  return key.Length() != 0 && facts.newValue;
}

WideString RegistryLine(const WideChar* command, const RegistryRecordNames& names) {
  WideString line(command);
  line.Append(u" ");
  AppendWordField(&line, names.root);
  line.Append(u" ");
  AppendQuotedField(&line, names.keyPath);
  line.Append(u" ");
  AppendQuotedField(&line, names.valueName);
  line.Append(u"\n");
  return line;
}

// A value that a newer package wrote again is that package's now: this package's layer is
// the backup the newer write made of this package's value. The backup goes and the newer
// record takes over this one's facts. A newer write that created the key or the value made no
// backup of it (this package's value was gone by then): nothing is left of this layer.
void DropCoveredLayer(PackageWalk* walk, int32_t index, IXmlElement* record, IXmlElement* newer) {
  const RegistryWriteFacts newerFacts = ReadWriteFacts(newer);
  if (newerFacts.created || newerFacts.newValue) return;
  if (WriteLine(walk, RegistryLine(u"regdropbackup", ReadRegistryRecord(record)))) {
    walk->keptValues.Add(index);
    return;
  }
  TakeOverWriteFacts(newer, record);
}

void PlanRegistry(PackageWalk* walk) {
  const int32_t count = walk->package->CountChildren(RecordName(LogRecord::kRegistry));
  for (int32_t i = 0; i < count; ++i) {
    const Held<IXmlElement> record(walk->package->GetChild(RecordName(LogRecord::kRegistry), i));
    if (!record) continue;
    const RegistryRecordNames names = ReadRegistryRecord(record.get());
    const Held<IXmlElement> shared(FindSharedRegistryEntry(walk->files, record.get()));
    if (shared) {
      if (!HeldLastReference(walk->files, shared.get())) continue;
    } else if (const Held<IXmlElement> newer{NewerRecordOfValue(*walk, record.get())}) {
      DropCoveredLayer(walk, i, record.get(), newer.get());
      continue;
    }
    // Decided before the entry is removed: a removed element no longer answers.
    const WideChar* command =
        DeletesValue(record.get(), shared.get(), names.valueName) ? u"regdelete" : u"regrevert";
    if (WriteLine(walk, RegistryLine(command, names))) {
      walk->keptValues.Add(i);
      continue;
    }
    if (shared) walk->files->RemoveChild(shared.get());
  }
}

void PlanDirectories(PackageWalk* walk) {
  ForEachRecord(walk->package, LogRecord::kDir, [walk](IXmlElement* record) {
    walk->draft->text.Append(PathLine(u"rd", RecordPath(record)).Data());
  });
}

void PlanConfirmedTrees(PackageWalk* walk) {
  const NarrowChar* name = RecordName(LogRecord::kMkdir);
  const int32_t count = walk->package->CountChildren(name);
  for (int32_t i = 0; i < count; ++i) {
    const Held<IXmlElement> record(walk->package->GetChild(name, i));
    if (!record) continue;
    const WideString path = RecordPath(record.get());
    const PlanWalkEffects& effects = *walk->effects;
    // Only the exact text asks: the installer records "confirm" as the configuration wrote it.
    if (!AsksBeforeRemoval(record.get()) ||
        !effects.confirmTreeRemoval(effects.context, path, QuietRunRemoves(record.get())))
      continue;
    if (WriteLine(walk, PathLine(u"rmtree", path)))
      walk->keptTrees.Add(i);
  }
}

// A key the package created or used goes with its last user: collected here, planned after the
// value lines of the whole selection, since another selected package may empty it later on.
void CollectKeys(PackageWalk* walk, StringList* roots, StringList* keys) {
  ForEachRecord(walk->package, LogRecord::kKey, [walk, roots, keys](IXmlElement* record) {
    const Held<IXmlElement> shared(FindSharedKeyEntry(walk->files, record));
    if (shared && !HeldLastReference(walk->files, shared.get())) return;
    if (shared) walk->files->RemoveChild(shared.get());
    const RegistryRecordNames names = ReadRegistryRecord(record);
    roots->Add(names.root);
    keys->Add(names.keyPath);
  });
}

// "regrd" lines, deepest key first (collection order among equals), so that a key's subkeys
// that the install made are gone before its own turn.
void PlanKeys(const StringList& roots, const StringList& keys, PlanDraft* draft) {
  IndexList order;
  DeepestFirst(keys, &order);
  for (int32_t i : order) {
    draft->text.Append(u"regrd ");
    AppendWordField(&draft->text, roots[i]);
    draft->text.Append(u" ");
    AppendQuotedField(&draft->text, keys[i]);
    draft->text.Append(u"\n");
  }
}

// Removes the records of kind whose index is not in kept, from the last one back so that the
// indexes of the others stay valid.
void RemoveRecordsExcept(IXmlElement* package, LogRecord kind, const IndexList& kept) {
  const NarrowChar* name = RecordName(kind);
  for (int32_t i = package->CountChildren(name) - 1; i >= 0; --i) {
    if (Holds(kept, i)) continue;
    const Held<IXmlElement> record(package->GetChild(name, i));
    if (record) package->RemoveChild(record.get());
  }
}

// The package goes; or, when some of its items stayed, their records stay with the "dir"
// records of their folders, so that running the uninstall again finishes the job.
void RemoveWalkedPackage(PackageWalk* walk) {
  if (walk->keptFiles.Count() + walk->keptValues.Count() + walk->keptTrees.Count() == 0) {
    walk->packages->RemoveChild(walk->package);
    return;
  }
  RemoveRecordsExcept(walk->package, LogRecord::kFile, walk->keptFiles);
  RemoveRecordsExcept(walk->package, LogRecord::kRegistry, walk->keptValues);
  RemoveRecordsExcept(walk->package, LogRecord::kMkdir, walk->keptTrees);
}

// The places in the log of every package whose ID is in ids, newest (last) first. A log that
// holds an ID twice (a damaged or hand-edited one) loses both, as repeating the ID in the
// selection always did.
void NewestFirst(IXmlElement* packages, const StringList& ids, StringList* logIds,
                 IndexList* order) {
  const int32_t count = CountPackages(packages);
  for (int32_t i = 0; i < count; ++i) {
    const Held<IXmlElement> package(PackageAt(packages, i));
    logIds->Add(PackageId(package.get()));
  }
  for (const WideString& id : ids) {
    for (int32_t i = 0; i < count; ++i)
      if ((*logIds)[i].Equals(id) && !Holds(*order, i)) order->Add(i);
  }
  std::sort(order->begin(), order->end(), [](int32_t a, int32_t b) { return a > b; });
}

}  // namespace

void WalkSelectedPackages(IXmlElement* packages, IXmlElement* files, const StringList& ids,
                          const PlanWalkEffects& effects, PlanDraft* draft) {
  StringList logIds;
  IndexList order;
  StringList keyRoots;
  StringList keys;
  NewestFirst(packages, ids, &logIds, &order);
  // Newest first: removing a package never moves the places of the older ones still to come.
  for (const int32_t index : order) {
    const Held<IXmlElement> package(PackageAt(packages, index));
    if (!package) continue;
    draft->packages.Add(logIds[index]);
    PackageWalk walk{packages, files, package.get(), index, &effects, draft, {}, {}, {}};
    PlanFiles(&walk);
    PlanRegistry(&walk);
    CollectKeys(&walk, &keyRoots, &keys);
    PlanDirectories(&walk);
    PlanConfirmedTrees(&walk);
    RemoveWalkedPackage(&walk);
  }
  PlanKeys(keyRoots, keys, draft);
}
