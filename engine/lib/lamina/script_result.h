// The result holder of one script method call: nothing yet, one text, or a list of texts.
#pragma once

#include "foundation/dyn_array.h"
#include "runtime/engine_interfaces.h"
#include "runtime/single_interface_object.h"

class ScriptResult final : public SingleInterfaceObject<IScriptResult> {
 public:
  enum Kind { kNone, kText, kList };

  ScriptResult() : SingleInterfaceObject(kScriptResultInterface) {}
  int32_t SetText(const WideChar* text) override;
  int32_t AppendText(const WideChar* text) override;

  Kind GetKind() const { return kind_; }
  const WideString& Text() const { return text_; }
  const StringList& Items() const { return items_; }
  // A script value of the result (a single text or a list) with one reference; null for kNone
  // or when values cannot be made.
  IScriptValue* ToValue() const;

 private:
  ~ScriptResult() = default;
  Kind kind_ = kNone;
  WideString text_;
  StringList items_;
};
