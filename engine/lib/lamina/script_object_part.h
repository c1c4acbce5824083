// The script object part: the definition of a script object (script name, class name, flags,
// method table) that a program's ScriptObjectBase carries as an aggregated part.
//
// Aggregation as in COM: the part has an inner IObject of its own (its lifetime, its interface
// list) and its IScriptObjectDefinition delegates query, add reference and release to the outer
// object. Made without an outer object, the part is its own outer.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/dyn_array.h"
#include "runtime/engine_interfaces.h"

// Answered only by this engine's parts, with the part's IScriptObjectDefinition: lets the host
// tell its own definitions from foreign objects.
constexpr Guid kLaminaPartIdentity = {0xE4C1B07A, 0x29D6, 0x4B83, {0x9E, 0x5F, 0x17, 0xA0, 0x6C, 0x3B, 0xD2, 0x48}};

struct ScriptMethodRecord {
  WideString name;
  WideString description;
  int32_t value;
  ScriptDispatcher dispatcher;
  void* context1;
  void* context2;
  int32_t methodId;
};

class ScriptObjectPart final : public IScriptObjectDefinition {
 public:
  explicit ScriptObjectPart(IObject* outer);
  ScriptObjectPart(const ScriptObjectPart&) = delete;
  ScriptObjectPart& operator=(const ScriptObjectPart&) = delete;

  // The inner (non-delegating) object.
  IObject* Inner() { return &inner_; }

  // Delegated to the outer object.
  int32_t Query(const Guid& iid, void** out, uint8_t addReference, void* reserved) override;
  uint32_t AddReference() override;
  uint32_t Release() override;

  int32_t SetScriptName(const WideChar* name) override;
  int32_t SetClassName(const WideChar* name) override;
  int32_t SetFlags(uint32_t flags) override;
  int32_t AddMethod(const WideChar* name, const WideChar* description, int32_t value,
                    ScriptDispatcher dispatcher, void* context1, void* context2,
                    int32_t methodId) override;
  int32_t SetClosingSettings(int32_t first, int32_t second) override;

  const WideString& ScriptName() const { return scriptName_; }
  const WideString& ClassName() const { return className_; }
  // True with the last method called name copied into *method; false (untouched) otherwise.
  bool FindMethod(const WideString& name, ScriptMethodRecord* method) const;
  int32_t MethodCount() const { return methods_.Count(); }

 private:
  class InnerObject final : public IObject {
   public:
    explicit InnerObject(ScriptObjectPart* part) : part_(part) {}
    int32_t Query(const Guid& iid, void** out, uint8_t addReference, void* reserved) override;
    uint32_t AddReference() override;
    uint32_t Release() override;

   private:
    ScriptObjectPart* part_;
  };

  ~ScriptObjectPart() = default;

  InnerObject inner_;
  IObject* outer_;
  std::atomic<int32_t> references_{0};
  WideString scriptName_;
  WideString className_;
  uint32_t flags_ = 0;
  int32_t closingFirst_ = 0;
  int32_t closingSecond_ = 0;
  DynArray<ScriptMethodRecord, 8> methods_;
};

// The factory of the part. With outer: 0 and the inner object (one inner reference) in *out
// for kScriptObjectPartInterface or kScriptObjectDefinitionInterface. Without: the definition
// interface with one reference. kNoInterface for other identifiers, -1 out of memory; *out
// null on failure.
int32_t CreateScriptObjectPart(const Guid& iid, void** out, IObject* outer);
