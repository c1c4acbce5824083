#include "engine/lib/lamina/method_call.h"

#include "engine/lib/lamina/script_runtime.h"

namespace {

// Lives as long as the library; its count is not used.
class NoWindowCaller final : public IScriptCaller {
 public:
  int32_t Query(const Guid& iid, void** out, uint8_t addReference, void* reserved) override {
    if (!out) return -1;
    *out = nullptr;
    if (iid != kScriptCallerInterface) return kNoInterface;
    *out = static_cast<IScriptCaller*>(this);
    return 0;
  }
  uint32_t AddReference() override { return 1; }
  uint32_t Release() override { return 1; }
  bool GetDefaultContextName(WideString* out) override {
    if (!out) return false;
    out->Assign(u"", 0);
    return true;
  }
};

}  // namespace

IScriptCaller* WindowlessCaller() {
  static NoWindowCaller caller;
  return &caller;
}

int32_t InvokeMethod(const ScriptMethodRecord& method, IScriptCaller* caller, IObject* window,
                     IArgumentList* arguments, ScriptResult* result) {
  ScriptCall call;
  call.caller = caller ? caller : WindowlessCaller();
  call.methodId = method.methodId;
  call.result = result;
  call.arguments = arguments;
  call.runtime = SharedScriptRuntime();
  call.window = window;
  call.context1 = method.context1;
  call.context2 = method.context2;
  return method.dispatcher(&call);
}
