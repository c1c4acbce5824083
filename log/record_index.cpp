#include "log/record_index.h"

#include <cstring>

#include "log/log_schema.h"
#include "runtime/held.h"

namespace {

IXmlElement* RecordOf(uintptr_t value) { return reinterpret_cast<IXmlElement*>(value); }

}  // namespace

IXmlElement* RecordIndex::Find(IXmlElement* list, const NarrowChar* name, const WideString& path) {
  if (!list || !name || path.Length() == 0) return nullptr;
  if (list != list_ || std::strcmp(name_.Data(), name) != 0) Build(list, name);
  IXmlElement* record = RecordOf(records_.Find(path));
  if (record) record->AddReference();
  return record;
}

void RecordIndex::Added(IXmlElement* record, const WideString& path) {
  if (!list_ || !record || path.Length() == 0) return;
  record->AddReference();
  Insert(record, path);
}

void RecordIndex::Forget() {
  records_.ForEachValue([](uintptr_t value) { RecordOf(value)->Release(); });
  records_.Clear();
  list_ = nullptr;
  name_.Release();
}

void RecordIndex::Build(IXmlElement* list, const NarrowChar* name) {
  Forget();
  const int32_t count = list->CountChildren(name);
  for (int32_t i = 0; i < count; ++i) {
    Held<IXmlElement> record(list->GetChild(name, i));
    WideString path;
    if (!record || !record->GetAttribute(kPathAttribute, &path) || path.Length() == 0) continue;
    Insert(record.Take(), path);
  }
  list_ = list;
  name_ = NarrowString(name);
}

void RecordIndex::Insert(IXmlElement* record, const WideString& path) {
  if (!records_.Add(path, reinterpret_cast<uintptr_t>(record))) record->Release();
}
