// ScriptObjectBase: the reference-counted object both programs assemble from engine parts, the
// base of their script objects.
//
// Parts are aggregated objects, as in COM aggregation. A part is made by the factory with this
// object as its outer object and handed back as its inner (non-delegating) IObject: the inner
// AddReference/Release count the part's own lifetime, and the inner Query gives the part's
// interfaces, whose query, add reference and release delegate to this object. The parts array
// holds one inner reference per attached part.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "runtime/engine_interfaces.h"

constexpr Guid kScriptObjectBaseInterface = {0x5A7F3DEB, 0x6D89, 0x4645, {0x9A, 0x56, 0x70, 0x44, 0x21, 0xEE, 0x3E, 0x89}};

// The array releases nothing itself: the base gives each part its inner release in Destroy.
struct KeepPart {
  static void Destroy(IObject** part) { *part = nullptr; }
};
typedef DynArray<IObject*, 1, KeepPart> PartList;

class ScriptObjectBase : public IObject {
 public:
  ScriptObjectBase() = default;
  ScriptObjectBase(const ScriptObjectBase&) = delete;
  ScriptObjectBase& operator=(const ScriptObjectBase&) = delete;

  // 0 with the interface in *out, -1 with *out null. kScriptObjectBaseInterface gives this
  // object; any other identifier is asked of the parts from the newest to the oldest. With
  // startAfter the search goes on past the newest part that gives startAfter for iid (-1 when
  // none does), so repeated calls enumerate the providers.
  int32_t Query(const Guid& iid, void** out, uint8_t addReference = 1,
                void* startAfter = nullptr) override;
  // The new count.
  uint32_t AddReference() override;
  // The new count; at 0 the object runs Destroy(true).
  uint32_t Release() override;
  // Makes a part of classId through the bound factory with this object as outer object and
  // attaches it; the part is then held by the attachment only. 0, or -1 when the factory fails
  // (or is not bound), nothing attached.
  virtual int32_t CreatePart(const Guid& classId, const Guid& iid);
  // Attaches part (an inner IObject) with one inner reference of its own. 0, or -1 for null.
  virtual int32_t AttachPart(IObject* part);
  // Gives every part its inner release, newest first, and frees the array; with freeSelf the
  // object deletes itself as well.
  virtual void Destroy(int freeSelf);

  int32_t PartCount() const { return parts_.Count(); }

 protected:
  virtual ~ScriptObjectBase() = default;

 private:
  PartList parts_;
  volatile long references_ = 0;
};
