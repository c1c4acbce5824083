#include "engine/ixa/runtime_object.h"

#include <atomic>
#include <new>

#include "engine/ixa/registration.h"
#include "engine/ixa/runtime_state.h"

namespace {

class RuntimeObject final : public IRuntime {
 public:
  int32_t Query(const Guid& iid, void** out, uint8_t addReference, void* reserved) override {
    if (!out) return kNoInterface;
    *out = nullptr;
    if (iid != kRuntimeInterface) return kNoInterface;
    *out = static_cast<IRuntime*>(this);
    if (addReference) AddReference();
    return 0;
  }
  uint32_t AddReference() override { return ++references_; }
  uint32_t Release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  int32_t SetConfigurationDirectory(const WideChar* directory) override {
    return SetRuntimeConfigurationDirectory(directory);
  }
  // The runtime holds loaded libraries until it is shut down, so it always asks for that.
  int32_t Initialise() override { return 1; }
  int32_t Shutdown() override {
    ShutdownComponents();
    return 0;
  }
  int32_t RegisterComponent(int32_t doRegister, const WideChar* path, int32_t mode,
                            const WideChar* directory) override {
    return doRegister ? RegisterLibrary(path, mode, directory) : UnregisterLibrary(path);
  }

 private:
  std::atomic<uint32_t> references_{0};
};

}  // namespace

int32_t CreateRuntimeObject(const Guid& iid, void** out, IObject* outer) {
  *out = nullptr;
  if (outer) return -2;
  if (iid != kRuntimeInterface) return kNoInterface;
  RuntimeObject* object = new (std::nothrow) RuntimeObject;
  if (!object) return -1;
  object->AddReference();
  *out = static_cast<IRuntime*>(object);
  return 0;
}
