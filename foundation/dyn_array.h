// DynArray: the growable array of strings, records and interface pointers. Four fields in this
// order: the operations table (reallocate, destroy), the element storage, the count and the
// capacity. Elements are moved by reallocating the storage, so an element type must be
// relocatable (our strings, pointers and records of them are). Zeroed memory must be a valid
// empty element (a null string, a null pointer).
//
// An instance is DynArray<Element, GrowthStep, Destroyer>; Destroyer::Destroy(Element*) ends one
// element (by default its destructor). See StringList and InterfaceList below.
// Plain C++17; no system headers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/strings.h"

// Ends an element by running its destructor.
template <typename Element> struct DestroyByDestructor {
  static void Destroy(Element* e) { e->~Element(); }
};

// Ends an interface-pointer element by releasing the reference the array holds.
template <typename Pointer> struct ReleaseInterface {
  static void Destroy(Pointer* e) {
    if (*e) (*e)->Release();
    *e = nullptr;
  }
};

template <typename Destroyer> struct IsReleaseInterface : std::false_type {};
template <typename Pointer>
struct IsReleaseInterface<ReleaseInterface<Pointer>> : std::true_type {};

[[noreturn]] inline void DynArrayOutOfMemory() {
  std::fputs("Out of memory.\n", stderr);
  std::abort();
}

template <typename Element, int32_t GrowthStep,
          typename Destroyer = DestroyByDestructor<Element>>
class DynArray {
 public:
  struct Operations {
    // Resizes storage to bytes (the C runtime's reallocation); returns the new storage.
    void* (*reallocate)(void* storage, size_t bytes);
    // Runs the array's destructor; freeSelf non-zero also deletes the array object.
    void (*destroy)(DynArray* array, int freeSelf);
  };

  DynArray() : operations_(&kOperations), storage_(nullptr), count_(0), capacity_(0) {}
  // Copies copy-construct every element (strings share their buffers); interface lists
  // cannot be copied.
  DynArray(const DynArray& other) : DynArray() { CopyFrom(other); }
  DynArray& operator=(const DynArray& other) {
    if (this != &other) {
      SetSize(0, true);
      CopyFrom(other);
    }
    return *this;
  }
  ~DynArray() { Destroy(); }

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  // No bounds check: callers stay below Count().
  Element& operator[](int32_t index) { return storage_[index]; }
  const Element& operator[](int32_t index) const { return storage_[index]; }
  Element* begin() { return storage_; }
  Element* end() { return storage_ + count_; }
  const Element* begin() const { return storage_; }
  const Element* end() const { return storage_ + count_; }

  // Adds an element at the end (an interface pointer's reference passes to the array).
  // Returns the new element.
  Element& Add(const Element& value) {
    if (&value >= storage_ && &value < storage_ + count_) {
      // value lives in this array and would move when the storage grows.
      Element copy(value);
      return *new (Grow()) Element(std::move(copy));
    }
    return *new (Grow()) Element(value);
  }
  Element& Add(Element&& value) { return *new (Grow()) Element(std::move(value)); }

  // Destroys the last element; nothing when the array is empty.
  void RemoveLast() {
    if (count_ == 0) return;
    Destroyer::Destroy(&storage_[--count_]);
  }

  // Resizes to exactly s elements (negative: 0). With destroyElements the elements past s are
  // destroyed and new ones are zeroed; without it they are left as they are, for the caller to
  // construct. Returns the previous count.
  int32_t SetSize(int32_t s, bool destroyElements) {
    if (s < 0) s = 0;
    const int32_t previous = count_;
    if (s == count_) return previous;
    if (destroyElements)
      for (int32_t i = count_ - 1; i >= s; --i) Destroyer::Destroy(&storage_[i]);
    Reallocate(s);
    if (destroyElements && s > previous)
      std::memset(static_cast<void*>(storage_ + previous), 0,
                  sizeof(Element) * static_cast<size_t>(s - previous));
    count_ = s;
    capacity_ = s;
    return previous;
  }

  // Destroys the elements from the last to the first and frees the storage.
  void Destroy() {
    if (capacity_ != 0) {
      for (int32_t i = count_ - 1; i >= 0; --i) Destroyer::Destroy(&storage_[i]);
      operations_->reallocate(storage_, 0);
    }
    storage_ = nullptr;
    count_ = 0;
    capacity_ = 0;
  }

 private:
  static void* ReallocateStorage(void* storage, size_t bytes) {
    if (bytes == 0) {
      std::free(storage);
      return nullptr;
    }
    return std::realloc(storage, bytes);
  }
  static void DestroyArray(DynArray* array, int freeSelf) {
    if (freeSelf)
      delete array;
    else
      array->Destroy();
  }
  static const Operations kOperations;

  void Reallocate(int32_t elements) {
    if (static_cast<size_t>(elements) > SIZE_MAX / sizeof(Element)) DynArrayOutOfMemory();
    void* grown =
        operations_->reallocate(storage_, sizeof(Element) * static_cast<size_t>(elements));
    if (!grown && elements != 0) DynArrayOutOfMemory();
    storage_ = static_cast<Element*>(grown);
  }

  // Room for one more element at the end; returns its (unconstructed) place.
  void* Grow() {
    if (count_ == capacity_) {
      if (capacity_ > INT32_MAX - GrowthStep) DynArrayOutOfMemory();
      Reallocate(capacity_ + GrowthStep);
      capacity_ += GrowthStep;
    }
    return &storage_[count_++];
  }

  void CopyFrom(const DynArray& other) {
    static_assert(!IsReleaseInterface<Destroyer>::value,
                  "interface lists cannot be copied: each element holds one reference");
    const int32_t n = other.count_;
    SetSize(n, false);
    for (int32_t i = 0; i < n; ++i) new (&storage_[i]) Element(other.storage_[i]);
  }

  const Operations* operations_;
  Element* storage_;
  int32_t count_;
  int32_t capacity_;
};

template <typename Element, int32_t GrowthStep, typename Destroyer>
const typename DynArray<Element, GrowthStep, Destroyer>::Operations
    DynArray<Element, GrowthStep, Destroyer>::kOperations = {
        &DynArray<Element, GrowthStep, Destroyer>::ReallocateStorage,
        &DynArray<Element, GrowthStep, Destroyer>::DestroyArray};

// Lists of strings.
typedef DynArray<WideString, 10> StringList;
typedef DynArray<NarrowString, 10> NarrowStringList;
static_assert(sizeof(void*) != 4 || sizeof(StringList) == 16, "DynArray must be four fields");

// A list of interface pointers, each holding one reference that the list releases.
template <typename Interface>
using InterfaceList = DynArray<Interface*, 1, ReleaseInterface<Interface*>>;
