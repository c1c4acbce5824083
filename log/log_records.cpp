#include "log/log_records.h"

#include "log/log_schema.h"
#include "runtime/held.h"
#include "system/paths.h"

namespace {

const WideChar* TextOf(const WideString& text) { return text.IsNull() ? u"" : text.Data(); }

// A new last child called name with attribute set to value; removed again when the attribute
// cannot be set. With one reference, or null.
IXmlElement* AppendWith(IXmlElement* parent, const NarrowChar* name, const NarrowChar* attribute,
                        const WideString& value) {
  Held<IXmlElement> child(parent->AppendChild(name));
  if (!child) return nullptr;
  if (!child->SetAttribute(attribute, TextOf(value))) {
    parent->RemoveChild(child.get());
    return nullptr;
  }
  return child.Take();
}

IXmlElement* FindByPath(IXmlElement* parent, const NarrowChar* name, const WideString& path,
                        RecordIndex* index = nullptr) {
  if (index) return index->Find(parent, name, path);
  return parent->FindChild(name, kPathAttribute, TextOf(path), kXmlMatchNoCase, 0);
}

// AppendWith for a list that index (may be null) keeps.
IXmlElement* AppendIndexed(IXmlElement* parent, const NarrowChar* name, const WideString& path,
                           RecordIndex* index) {
  IXmlElement* child = AppendWith(parent, name, kPathAttribute, path);
  if (child && index) index->Added(child, path);
  return child;
}

bool IsSeparator(WideChar c) { return c == u'\\'; }

}  // namespace

IXmlElement* FindOrAppendFileRecord(IXmlElement* packageRecord, const WideString& path,
                                    bool* alreadyRecorded, RecordIndex* index) {
  if (alreadyRecorded) *alreadyRecorded = false;
  if (!packageRecord || path.Length() == 0) return nullptr;
  IXmlElement* record = FindByPath(packageRecord, kFileRecord, path, index);
  if (record) {
    if (alreadyRecorded) *alreadyRecorded = true;
    return record;
  }
  return AppendIndexed(packageRecord, kFileRecord, path, index);
}

IXmlElement* FindFileRecord(IXmlElement* packageRecord, const WideString& path) {
  return FindByPath(packageRecord, kFileRecord, path);
}

bool MarkComponentRegistered(IXmlElement* fileRecord, const WideString& directory) {
  if (!fileRecord || !fileRecord->SetAttribute(kComponentAttribute, kTrueValue)) return false;
  return directory.Length() == 0 ||
         fileRecord->SetAttribute(kComponentDirectoryAttribute, directory.Data());
}

bool ClearComponentRegistered(IXmlElement* fileRecord) {
  if (!fileRecord) return false;
  fileRecord->RemoveAttribute(kComponentDirectoryAttribute);
  return fileRecord->RemoveAttribute(kComponentAttribute);
}

bool MarkExistedBeforeInstall(IXmlElement* fileRecord) {
  return fileRecord && fileRecord->SetAttribute(kExistedAttribute, kTrueValue);
}

void ClearExistedBeforeInstall(IXmlElement* fileRecord) {
  if (fileRecord) fileRecord->RemoveAttribute(kExistedAttribute);
}

IXmlElement* FindSharedFile(IXmlElement* sharedList, const WideString& path,
                            RecordIndex* index) {
  if (!sharedList) return nullptr;
  return FindByPath(sharedList, kFileRecord, path, index);
}

bool RecordSharedFile(IXmlElement* sharedList, const WideString& path, bool alreadyRecorded,
                      RecordIndex* index) {
  if (!sharedList || path.Length() == 0) return false;
  const Held<IXmlElement> entry(FindSharedFile(sharedList, path, index));
  if (entry) return alreadyRecorded || IncreaseRefCount(entry.get());
  const Held<IXmlElement> added(AppendWith(sharedList, kFileRecord, kPathAttribute, path));
  if (!added) return false;
  const bool counted = added->SetAttribute(kRefCountAttribute, NumberText(1).Data());
  // An entry without a count would break the rule that every shared entry has at least 1.
  if (!counted)
    sharedList->RemoveChild(added.get());
  else if (index)
    index->Added(added.get(), path);
  return counted;
}

bool AppendDirRecord(IXmlElement* packageRecord, const WideString& path) {
  if (!packageRecord || path.Length() == 0) return false;
  const Held<IXmlElement> record(AppendWith(packageRecord, kDirRecord, kPathAttribute, path));
  return static_cast<bool>(record);
}

bool AppendDirRecordOnce(IXmlElement* packageRecord, const WideString& path) {
  if (!packageRecord || path.Length() == 0) return false;
  const Held<IXmlElement> existing(FindByPath(packageRecord, kDirRecord, path));
  return existing || AppendDirRecord(packageRecord, path);
}

void RecordDirectoryLevels(IXmlElement* packageRecord, const WideString& directory,
                           int firstMissing, bool once) {
  if (!packageRecord) return;
  const WideChar* text = directory.Data();
  const int n = static_cast<int>(directory.Length());
  for (int end = n; end > firstMissing + 1; --end) {
    const bool levelEnd = end == n || IsSeparator(text[end]);
    if (!levelEnd || IsSeparator(text[end - 1])) continue;
    const WideString level = directory.Mid(0, end);
    if (once)
      AppendDirRecordOnce(packageRecord, level);
    else
      AppendDirRecord(packageRecord, level);
  }
}

bool RemoveDirRecord(IXmlElement* packageRecord, const WideString& path) {
  if (!packageRecord || path.Length() == 0) return false;
  const Held<IXmlElement> record(FindByPath(packageRecord, kDirRecord, path));
  return record && packageRecord->RemoveChild(record.get());
}

int32_t CountDirRecords(IXmlElement* packageRecord) {
  return packageRecord ? packageRecord->CountChildren(kDirRecord) : 0;
}

bool AppendMkdirRecord(IXmlElement* packageRecord, const WideString& path,
                       const WideString& confirm, const WideString& quietAnswer) {
  if (!packageRecord || path.Length() == 0) return false;
  const Held<IXmlElement> record(AppendWith(packageRecord, kMkdirRecord, kPathAttribute, path));
  if (!record) return false;
  const bool confirmed = record->SetAttribute(kConfirmAttribute, TextOf(confirm)) &&
                         (quietAnswer.IsNull() ||
                          record->SetAttribute(kQuietAnswerAttribute, quietAnswer.Data()));
  if (!confirmed) packageRecord->RemoveChild(record.get());
  return confirmed;
}

void RemoveMissingDirRecordsAfter(IXmlElement* packageRecord, int32_t count) {
  if (!packageRecord) return;
  for (int32_t i = packageRecord->CountChildren(kDirRecord); i-- > count;) {
    const Held<IXmlElement> record(packageRecord->GetChild(kDirRecord, i));
    if (!record) continue;
    WideString path;
    record->GetAttribute(kPathAttribute, &path);
    if (PathKind(path) != kPathDirectory) packageRecord->RemoveChild(record.get());
  }
}
