// What a markup entry describes, read completely while loading: windows, their controls, the
// scripts of their events and the bytes of their images. Nothing here points into the archive.
#pragma once

#include <cstdint>

#include <atomic>
#include <cstring>
#include <new>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

// An immutable block of bytes shared by copies (the bytes of an image). One pointer, null when
// empty, so it is relocatable and zeroed memory is an empty block.
class SharedBytes {
 public:
  SharedBytes() : block_(nullptr) {}
  SharedBytes(const SharedBytes& other) : block_(other.block_) {
    if (block_) ++block_->references;
  }
  SharedBytes& operator=(const SharedBytes& other) {
    if (other.block_) ++other.block_->references;
    Drop();
    block_ = other.block_;
    return *this;
  }
  ~SharedBytes() { Drop(); }
  // Becomes a copy of bytes[0, size); false (and empty) when memory runs out.
  bool Assign(const uint8_t* bytes, uint32_t size) {
    Drop();
    void* memory = ::operator new(sizeof(Block) + size, std::nothrow);
    if (!memory) return false;
    block_ = new (memory) Block();
    block_->size = size;
    std::memcpy(reinterpret_cast<uint8_t*>(block_ + 1), bytes, size);
    return true;
  }
  const uint8_t* Data() const { return block_ ? reinterpret_cast<const uint8_t*>(block_ + 1) : nullptr; }
  uint32_t Size() const { return block_ ? block_->size : 0; }

 private:
  struct Block {
    std::atomic<int32_t> references{1};
    uint32_t size = 0;
  };
  void Drop() {
    if (block_ && --block_->references == 0) {
      block_->~Block();
      ::operator delete(block_);
    }
    block_ = nullptr;
  }
  Block* block_;
};

enum ControlKind : int32_t {
  kControlText,
  kControlEdit,
  kControlButton,
  kControlCheckList,
  kControlProgress,
  kControlImage,
};

struct ControlItem {
  WideString text;
  bool checked;
};

struct ControlDefinition {
  int32_t kind;
  WideString name;
  int32_t x, y, width, height;
  WideString text;
  WideString onClick;          // buttons
  DynArray<ControlItem, 4> items;  // check lists
  double maximum;              // progress bars: the value of a full bar (1 or 100)
  double value;
  bool disabled;
  bool isDefault;              // the button Enter presses
  SharedBytes imageBytes;      // images: the whole BMP file
};

struct WindowDefinition {
  WideString name;
  WideString title;
  int32_t width, height;       // client area
  WideString onLoad;
  DynArray<ControlDefinition, 4> controls;
  WideString fontFace;
  int32_t fontSize;
};

typedef DynArray<WindowDefinition, 2> WindowDefinitionList;
