#include "argument_list.h"

FuzzValue::~FuzzValue() {
  for (FuzzValue* element : elements_) element->Release();
}

int32_t FuzzValue::Query(const Guid& iid, void** out, uint8_t addReference, void*) {
  if (!out) return -1;
  *out = nullptr;
  if (iid != kScriptValueInterface) return kNoInterface;
  if (addReference) AddReference();
  *out = static_cast<IScriptValue*>(this);
  return 0;
}

uint32_t FuzzValue::Release() {
  const uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

bool FuzzValue::GetText(WideString* out) {
  if (!single_) return false;
  *out = text_;
  return true;
}

IScriptValue* FuzzValue::Item(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  elements_[index]->AddReference();
  return elements_[index];
}

FuzzArgumentList::~FuzzArgumentList() {
  for (FuzzValue* value : values_) value->Release();
}

int32_t FuzzArgumentList::Query(const Guid& iid, void** out, uint8_t addReference, void*) {
  if (!out) return -1;
  *out = nullptr;
  if (iid != kArgumentListInterface) return kNoInterface;
  if (addReference) AddReference();
  *out = static_cast<IArgumentList*>(this);
  return 0;
}

uint32_t FuzzArgumentList::Release() {
  const uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

IScriptValue* FuzzArgumentList::Item(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  values_[index]->AddReference();
  return values_[index];
}

bool FuzzArgumentList::GetName(WideString* out) {
  if (name_.IsNull()) return false;
  *out = name_;
  return true;
}

int32_t FuzzArgumentList::AppendText(const WideChar* text) {
  values_.push_back(new FuzzValue(WideString(text)));
  return 0;
}

int32_t FuzzArgumentList::AppendValue(IScriptValue*) { return -1; }
