#include "engine/lib/lamina/script_host.h"

#include <atomic>
#include <new>

#include "engine/lib/lamina/method_call.h"
#include "engine/lib/lamina/published_objects.h"

namespace {

class ScriptHost final : public IScriptHost {
 public:
  int32_t Query(const Guid& iid, void** out, uint8_t addReference, void* reserved) override {
    if (!out) return -1;
    *out = nullptr;
    if (iid != kScriptHostInterface) return kNoInterface;
    if (addReference) AddReference();
    *out = static_cast<IScriptHost*>(this);
    return 0;
  }
  uint32_t AddReference() override { return ++references_; }
  uint32_t Release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  int32_t Publish(IObject* definition) override {
    if (!definition) return -1;
    void* own = nullptr;
    if (definition->Query(kLaminaPartIdentity, &own, 0, nullptr) != 0 || !own) return -1;
    ScriptObjectPart* part = static_cast<ScriptObjectPart*>(static_cast<IScriptObjectDefinition*>(own));
    return PublishObject(part) ? 0 : -1;
  }

  int32_t CallMethod(const WideChar* objectName, const WideChar* methodName,
                     IArgumentList* arguments, IScriptValue** result) override {
    if (!result) return -1;
    *result = nullptr;
    if (!objectName || !methodName) return -1;
    ScriptObjectPart* part = FindPublishedObject(WideString(objectName));
    if (!part) return -1;
    ScriptMethodRecord method = {};
    const bool found = part->FindMethod(WideString(methodName), &method);
    int32_t status = -1;
    if (found) {
      ScriptResult* holder = new (std::nothrow) ScriptResult();
      if (holder) {
        holder->AddReference();
        status = InvokeMethod(method, nullptr, nullptr, arguments, holder);
        if (status >= 0) *result = holder->ToValue();
        holder->Release();
      }
    }
    part->Release();
    return status;
  }

 private:
  ~ScriptHost() = default;
  std::atomic<uint32_t> references_{0};
};

}  // namespace

int32_t CreateScriptHost(const Guid& iid, void** out, IObject* outer) {
  if (!out) return -1;
  *out = nullptr;
  if (outer) return -2;
  if (iid != kScriptHostInterface) return kNoInterface;
  ScriptHost* host = new (std::nothrow) ScriptHost();
  if (!host) return -1;
  return host->Query(iid, out, 1, nullptr);
}
