#include "engine/lib/lamina/script_result.h"

#include "engine/lib/lamina/script_value.h"

int32_t ScriptResult::SetText(const WideChar* text) {
  kind_ = kText;
  text_.Assign(text ? text : u"");
  items_.SetSize(0, true);
  return 0;
}

int32_t ScriptResult::AppendText(const WideChar* text) {
  if (kind_ != kList) {
    kind_ = kList;
    text_.Release();
  }
  items_.Add(WideString(text ? text : u""));
  return 0;
}

IScriptValue* ScriptResult::ToValue() const {
  void* made = nullptr;
  if (kind_ == kText) {
    if (CreateScriptValue(kScriptValueTextInterface, &made, nullptr) != 0) return nullptr;
    IScriptValueText* value = static_cast<IScriptValueText*>(made);
    value->SetText(text_.Data());
    IScriptValue* single = nullptr;
    value->Query(kScriptValueInterface, reinterpret_cast<void**>(&single), 1, nullptr);
    value->Release();
    return single;
  }
  if (kind_ != kList) return nullptr;
  if (CreateScriptValue(kArgumentListInterface, &made, nullptr) != 0) return nullptr;
  IArgumentList* list = static_cast<IArgumentList*>(made);
  for (const WideString& item : items_) list->AppendText(item.Data());
  IScriptValue* value = nullptr;
  list->Query(kScriptValueInterface, reinterpret_cast<void**>(&value), 1, nullptr);
  list->Release();
  return value;
}
