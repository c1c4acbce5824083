#include "engine/lib/lamina/script_runtime.h"

#include "engine/lib/lamina/script_context.h"
#include "runtime/single_interface_object.h"

namespace {

// Lives as long as the library.
class ScriptRuntime final : public UncountedSingleInterfaceObject<IScriptRuntime> {
 public:
  ScriptRuntime() : UncountedSingleInterfaceObject(kScriptRuntimeInterface) {}

  int32_t ResolveContext(const WideChar* name, IScriptContext** context) override {
    if (!context) return -1;
    *context = nullptr;
    if (!name) return -1;
    ScriptContext* found = ScriptContext::Find(WideString(name));
    if (!found) return -1;
    *context = found;
    return 0;
  }

  int32_t Run(IScriptContext* context, const WideChar* script, IArgumentList* arguments) override {
    if (!context || !script) return -1;
    IScriptContext* own = nullptr;
    // Only contexts of this library can run scripts.
    if (context->Query(kLaminaContextIdentity, reinterpret_cast<void**>(&own), 0, nullptr) != 0 || !own)
      return -1;
    ScriptContext* target = static_cast<ScriptContext*>(own);
    if (!target->IsAlive()) return kScriptContextGone;
    if (!target->OnOwnThread()) return target->Queue(WideString(script), arguments);
    return target->RunHere(WideString(script), arguments);
  }
};

}  // namespace

IScriptRuntime* SharedScriptRuntime() {
  static ScriptRuntime runtime;
  return &runtime;
}
