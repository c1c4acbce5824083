#include "engine/ixa/runtime_object.h"

#include "engine/ixa/registration.h"
#include "engine/ixa/runtime_state.h"
#include "runtime/single_interface_object.h"

namespace {

class RuntimeObject final : public SingleInterfaceObject<IRuntime> {
 public:
  // A null out pointer is answered like an identifier the runtime does not offer.
  RuntimeObject() : SingleInterfaceObject(kRuntimeInterface, kNoInterface) {}

  int32_t SetConfigurationDirectory(const WideChar* directory) override {
    return SetRuntimeConfigurationDirectory(directory);
  }
  // The runtime holds loaded libraries until it is shut down, so it always asks for that.
  int32_t Initialise() override { return 1; }
  int32_t Shutdown() override { return ShutdownComponents(); }
  int32_t RegisterComponent(int32_t doRegister, const WideChar* path, int32_t mode,
                            const WideChar* directory) override {
    return doRegister ? RegisterLibrary(path, mode, directory)
                       : UnregisterLibrary(path, mode, directory);
  }
};

}  // namespace

int32_t CreateRuntimeObject(const Guid& iid, void** out, IObject* outer) {
  return CreatePlainObject<RuntimeObject>(kRuntimeInterface, iid, out, outer);
}
