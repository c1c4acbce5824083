// The query answer, the reference count and the creation checks shared by objects that offer
// exactly one interface.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>

#include "runtime/engine_interfaces.h"

// Returns 0 with self in *out (one reference added when addReference is non-zero) when iid is
// offered; kNoInterface with *out null otherwise; nullOutResult when out is null.
inline int32_t AnswerQuery(IObject* self, const Guid& offered, const Guid& iid, void** out,
                           uint8_t addReference, int32_t nullOutResult = -1) {
  if (!out) return nullOutResult;
  if (iid != offered) {
    *out = nullptr;
    return kNoInterface;
  }
  if (addReference) self->AddReference();
  *out = self;
  return 0;
}

// Implements the counting of Interface: the count starts at 0 (the maker adds the first
// reference) and the release that brings it back to 0 deletes the object.
template <class Interface>
class ReferenceCounted : public Interface {
 public:
  ReferenceCounted(const ReferenceCounted&) = delete;
  ReferenceCounted& operator=(const ReferenceCounted&) = delete;

  uint32_t AddReference() override { return ++references_; }
  uint32_t Release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ReferenceCounted() = default;
  virtual ~ReferenceCounted() = default;

 private:
  std::atomic<uint32_t> references_{0};
};

// A counted object whose Query answers offered only, as AnswerQuery does.
template <class Interface>
class SingleInterfaceObject : public ReferenceCounted<Interface> {
 public:
  int32_t Query(const Guid& iid, void** out, uint8_t addReference = 1,
                void* reserved = nullptr) override {
    return AnswerQuery(this, offered_, iid, out, addReference, nullOutResult_);
  }

 protected:
  // nullOutResult: what Query returns for a null out pointer.
  explicit SingleInterfaceObject(const Guid& offered, int32_t nullOutResult = -1)
      : offered_(offered), nullOutResult_(nullOutResult) {}

 private:
  const Guid offered_;
  const int32_t nullOutResult_;
};

// An object that lives as long as its module: the count is not kept (both calls return 1), and
// Query answers offered only, as AnswerQuery does.
template <class Interface>
class UncountedSingleInterfaceObject : public Interface {
 public:
  int32_t Query(const Guid& iid, void** out, uint8_t addReference = 1,
                void* reserved = nullptr) override {
    return AnswerQuery(this, offered_, iid, out, addReference);
  }
  uint32_t AddReference() override { return 1; }
  uint32_t Release() override { return 1; }

 protected:
  explicit UncountedSingleInterfaceObject(const Guid& offered) : offered_(offered) {}

 private:
  const Guid offered_;
};

// Makes a default-constructed Object for iid, which it must offer: 0 and the object with one
// reference in *out, or -1 (*out untouched) when memory runs out.
template <class Object>
int32_t MakeObject(const Guid& iid, void** out) {
  Object* made = new (std::nothrow) Object();
  if (!made) return -1;
  return made->Query(iid, out, 1, nullptr);
}

// The checks of a class creator whose objects offer only offered and are never part of an
// outer object. Returns 0 with *out null when one may be made for iid; otherwise -1 for a null
// out, -2 for an outer object, kNoInterface for another interface (*out null).
inline int32_t CheckPlainCreation(const Guid& offered, const Guid& iid, void** out,
                                  IObject* outer) {
  if (!out) return -1;
  *out = nullptr;
  if (outer) return -2;
  if (iid != offered) return kNoInterface;
  return 0;
}

// A class creator for such objects: CheckPlainCreation's refusal, or MakeObject's result.
template <class Object>
int32_t CreatePlainObject(const Guid& offered, const Guid& iid, void** out, IObject* outer) {
  const int32_t refused = CheckPlainCreation(offered, iid, out, outer);
  if (refused != 0) return refused;
  return MakeObject<Object>(iid, out);
}
