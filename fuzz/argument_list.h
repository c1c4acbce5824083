// A small in-memory argument list of script values for UnpackArguments: single texts and lists
// of values, built by the fuzz target. Reference counted like the engine's own values.
#pragma once

#include <vector>

#include "runtime/engine_interfaces.h"

class FuzzValue final : public IScriptValue {
 public:
  // A single value holding text.
  explicit FuzzValue(const WideString& text) : single_(true), text_(text) {}
  // An empty list; Add appends elements.
  FuzzValue() : single_(false) {}
  ~FuzzValue();
  FuzzValue(const FuzzValue&) = delete;
  FuzzValue& operator=(const FuzzValue&) = delete;

  // Takes over one reference of element.
  void Add(FuzzValue* element) { elements_.push_back(element); }

  int32_t Query(const Guid& iid, void** out, uint8_t addReference, void* reserved) override;
  uint32_t AddReference() override { return ++references_; }
  uint32_t Release() override;
  bool IsSingle() override { return single_; }
  bool GetText(WideString* out) override;
  int32_t Count() override { return static_cast<int32_t>(elements_.size()); }
  IScriptValue* Item(int32_t index) override;

 private:
  uint32_t references_ = 1;
  bool single_;
  WideString text_;
  std::vector<FuzzValue*> elements_;
};

class FuzzArgumentList final : public IArgumentList {
 public:
  FuzzArgumentList() = default;
  ~FuzzArgumentList();
  FuzzArgumentList(const FuzzArgumentList&) = delete;
  FuzzArgumentList& operator=(const FuzzArgumentList&) = delete;

  // Takes over one reference of value.
  void Add(FuzzValue* value) { values_.push_back(value); }

  int32_t Query(const Guid& iid, void** out, uint8_t addReference, void* reserved) override;
  uint32_t AddReference() override { return ++references_; }
  uint32_t Release() override;
  int32_t Count() override { return static_cast<int32_t>(values_.size()); }
  IScriptValue* Item(int32_t index) override;
  void SetName(const WideChar* name) override { name_.Assign(name); }
  bool GetName(WideString* out) override;
  int32_t AppendText(const WideChar* text) override;
  int32_t AppendValue(IScriptValue* value) override;

 private:
  uint32_t references_ = 1;
  WideString name_;
  std::vector<FuzzValue*> values_;
};
