#include "log/record_index.h"

#include "log/log_schema.h"
#include "runtime/held.h"

namespace {

bool SameName(const NarrowString& a, const NarrowChar* b) {
  const NarrowChar* text = a.IsNull() ? "" : a.Data();
  for (; *text && *text == *b; ++text, ++b) {
  }
  return *text == *b;
}

IXmlElement* RecordOf(uintptr_t value) { return reinterpret_cast<IXmlElement*>(value); }

}  // namespace

IXmlElement* RecordIndex::Find(IXmlElement* list, const NarrowChar* name, const WideString& path) {
  if (!list || !name || path.Length() == 0) return nullptr;
  if (!built_ || list != list_ || !SameName(name_, name)) Build(list, name);
  IXmlElement* record = RecordOf(records_.Find(path));
  if (record) record->AddReference();
  return record;
}

void RecordIndex::Added(IXmlElement* record, const WideString& path) {
  if (!built_ || !record || path.Length() == 0) return;
  record->AddReference();
  Insert(record, path);
}

void RecordIndex::Forget() {
  records_.ForEachValue([](uintptr_t value) { RecordOf(value)->Release(); });
  records_.Clear();
  built_ = false;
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
  built_ = true;
}

void RecordIndex::Insert(IXmlElement* record, const WideString& path) {
  if (!records_.Add(path, reinterpret_cast<uintptr_t>(record))) record->Release();
}
