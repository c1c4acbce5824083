#include "engine/lib/lamina/method_call.h"

#include "engine/lib/lamina/script_runtime.h"
#include "runtime/single_interface_object.h"

namespace {

// Lives as long as the library.
class NoWindowCaller final : public UncountedSingleInterfaceObject<IScriptCaller> {
 public:
  NoWindowCaller() : UncountedSingleInterfaceObject(kScriptCallerInterface) {}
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
