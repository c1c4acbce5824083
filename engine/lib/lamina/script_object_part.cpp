#include "engine/lib/lamina/script_object_part.h"

#include <new>

ScriptObjectPart::ScriptObjectPart(IObject* outer)
    : inner_(this), outer_(outer ? outer : &inner_) {}

int32_t ScriptObjectPart::Query(const Guid& iid, void** out, uint8_t addReference,
                                void* reserved) {
  return outer_->Query(iid, out, addReference, reserved);
}
uint32_t ScriptObjectPart::AddReference() { return outer_->AddReference(); }
uint32_t ScriptObjectPart::Release() { return outer_->Release(); }

int32_t ScriptObjectPart::InnerObject::Query(const Guid& iid, void** out, uint8_t addReference,
                                             void* reserved) {
  if (!out) return -1;
  *out = nullptr;
  if (iid == kScriptObjectDefinitionInterface || iid == kScriptObjectPartInterface ||
      iid == kLaminaPartIdentity) {
    IScriptObjectDefinition* definition = part_;
    if (addReference) definition->AddReference();
    *out = definition;
    return 0;
  }
  return kNoInterface;
}
uint32_t ScriptObjectPart::InnerObject::AddReference() {
  return static_cast<uint32_t>(++part_->references_);
}
uint32_t ScriptObjectPart::InnerObject::Release() {
  const int32_t left = --part_->references_;
  if (left == 0) delete part_;
  return static_cast<uint32_t>(left);
}

int32_t ScriptObjectPart::SetScriptName(const WideChar* name) {
  if (!name || !*name) return -1;
  scriptName_.Assign(name);
  return 0;
}
int32_t ScriptObjectPart::SetClassName(const WideChar* name) {
  className_.Assign(name);
  return 0;
}
int32_t ScriptObjectPart::SetFlags(uint32_t flags) {
  flags_ = flags;
  return 0;
}

int32_t ScriptObjectPart::AddMethod(const WideChar* name, const WideChar* description,
                                    int32_t value, ScriptDispatcher dispatcher, void* context1,
                                    void* context2, int32_t methodId) {
  if (!name || !*name || !dispatcher) return -1;
  ScriptMethodRecord& method = methods_.Add(ScriptMethodRecord());
  method.name.Assign(name);
  method.description.Assign(description ? description : u"");
  method.value = value;
  method.dispatcher = dispatcher;
  method.context1 = context1;
  method.context2 = context2;
  method.methodId = methodId;
  return 0;
}

int32_t ScriptObjectPart::SetClosingSettings(int32_t first, int32_t second) {
  closingFirst_ = first;
  closingSecond_ = second;
  return 0;
}

bool ScriptObjectPart::FindMethod(const WideString& name, ScriptMethodRecord* method) const {
  for (int32_t i = methods_.Count() - 1; i >= 0; --i)
    if (methods_[i].name.Equals(name) && methods_[i].name.Length() == name.Length()) {
      *method = methods_[i];
      return true;
    }
  return false;
}

int32_t CreateScriptObjectPart(const Guid& iid, void** out, IObject* outer) {
  if (!out) return -1;
  *out = nullptr;
  if (iid != kScriptObjectPartInterface && iid != kScriptObjectDefinitionInterface)
    return kNoInterface;
  ScriptObjectPart* part = new (std::nothrow) ScriptObjectPart(outer);
  if (!part) return -1;
  if (outer) {
    part->Inner()->AddReference();
    *out = part->Inner();
    return 0;
  }
  part->Inner()->AddReference();
  *out = static_cast<IScriptObjectDefinition*>(part);
  return 0;
}
