// A stand-in runtime library for the loader tests, built in several variants:
//   FIXTURE_ATTACH  0: no "DLLAttach"; 1: "DLLAttach" accepts; 2: "DLLAttach" refuses (returns 0)
//   FIXTURE_FACTORY 0: no "OCreateInstance"; 1: "OCreateInstance" serves a runtime object
//   FIXTURE_DEPENDENCY 1: imports from fixture_dependency.dll, which is not found at load time
// Every call is appended to the environment variable RUNTIME_FIXTURE_LOG ("attach;init;..."),
// which the test process shares. RUNTIME_FIXTURE_INIT gives Initialise's result (default 1);
// RUNTIME_FIXTURE_NO_RUNTIME set makes the factory refuse the runtime object.
#include <windows.h>

#include <string>

#include "runtime/engine_interfaces.h"

namespace {

void Record(const std::string& entry) {
  char buffer[4096] = {0};
  GetEnvironmentVariableA("RUNTIME_FIXTURE_LOG", buffer, sizeof buffer);
  std::string log = buffer;
  log += entry + ";";
  SetEnvironmentVariableA("RUNTIME_FIXTURE_LOG", log.c_str());
}

bool Setting(const char* name, std::string* value) {
  char buffer[256] = {0};
  if (GetEnvironmentVariableA(name, buffer, sizeof buffer) == 0) return false;
  *value = buffer;
  return true;
}

class FakeRuntime final : public IRuntime {
 public:
  int32_t Query(const Guid& iid, void** out, uint8_t addReference, void*) override {
    if (iid != kRuntimeInterface) {
      *out = nullptr;
      return kNoInterface;
    }
    *out = static_cast<IRuntime*>(this);
    if (addReference) AddReference();
    return 0;
  }
  uint32_t AddReference() override { return ++references_; }
  uint32_t Release() override {
    const uint32_t left = --references_;
    if (left == 0) {
      Record("released");
      delete this;
    }
    return left;
  }
  int32_t SetConfigurationDirectory(const WideChar* directory) override {
    std::string text;
    for (; directory && *directory; ++directory) text += static_cast<char>(*directory);
    Record("config=" + text);
    return 0;
  }
  int32_t Initialise() override {
    Record("init");
    std::string result;
    return Setting("RUNTIME_FIXTURE_INIT", &result) ? std::stoi(result) : 1;
  }
  int32_t Shutdown() override {
    Record("shutdown");
    return 0;
  }
  int32_t RegisterComponent(int32_t, const WideChar*, int32_t, const WideChar*) override {
    return -1;
  }

 private:
  uint32_t references_ = 1;
};

}  // namespace

#if FIXTURE_FACTORY
extern "C" __declspec(dllexport) int32_t OCreateInstance(const Guid* classId, const Guid* iid,
                                                         void** out, IObject*) {
  *out = nullptr;
  std::string ignored;
  if (Setting("RUNTIME_FIXTURE_NO_RUNTIME", &ignored)) return -1;
  if (*classId != kRuntimeClass || *iid != kRuntimeInterface) return -1;
  *out = static_cast<IRuntime*>(new FakeRuntime);
  return 0;
}
#endif

#if FIXTURE_DEPENDENCY
extern "C" __declspec(dllimport) int32_t FixtureDependencyValue();
extern "C" __declspec(dllexport) int32_t FixtureUsesDependency() { return FixtureDependencyValue(); }
#endif

#if FIXTURE_ATTACH
extern "C" __declspec(dllexport) int32_t DLLAttach(int32_t reason) {
  Record(reason == 1 ? "attach" : reason == -1 ? "detach" : "attach?");
  return FIXTURE_ATTACH == 2 && reason == 1 ? 0 : 1;
}
#endif
