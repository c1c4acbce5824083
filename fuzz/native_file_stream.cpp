// A native FileStream for the fuzzing build: the memory mode behaves as system/file_stream.cpp
// does, and every file operation fails (no file is ever opened), so parsers that read through a
// stream run without Win32.
#include "system/file_stream.h"

#include <cstring>

bool FileStream::Open(const WideString&, uint8_t) {
  Close();
  return false;
}

bool FileStream::Open(const NarrowString&, uint8_t) {
  Close();
  return false;
}

bool FileStream::OpenMemory(uint8_t* block, uint32_t length, bool writable, const WideChar* name,
                            StreamGrowth grow) {
  Close();
  size = length;
  position = 0;
  readOnly = writable ? 0 : 1;
  memory = block;
  growth = grow;
  if (block) path.Assign(name);
  return block != nullptr;
}

void FileStream::ShareFrom(const FileStream& other) {
  if (&other == this) return;
  Close();
  if (!other.IsOpen()) return;
  memory = other.memory;
  size = other.size;
  position = other.position;
  path = other.path;
  readOnly = other.readOnly;
}

bool FileStream::Read(void* destination, uint32_t length, uint32_t* count) {
  if (!memory || position >= size || length == 0) return false;
  const uint32_t n = length < size - position ? length : size - position;
  std::memcpy(destination, memory + position, n);
  position += n;
  if (count) *count = n;
  return true;
}

bool FileStream::Write(const void* source, uint32_t length, uint32_t* count) {
  if (!memory || readOnly || length == 0 || position > size) return false;
  uint32_t n = length;
  if (growth) {
    if (length > UINT32_MAX - position) return false;
    const uint32_t required = position + length;
    if (required > size) {
      if (!growth(&memory, size, required)) return false;
      size = required;
    }
  } else {
    if (position == size) return false;
    if (n > size - position) n = size - position;
  }
  std::memcpy(memory + position, source, n);
  position += n;
  if (count) *count = n;
  return true;
}

int32_t FileStream::Seek(int32_t offset, int origin) {
  if (!memory) return -1;
  switch (origin) {
    case kSeekStart: position = static_cast<uint32_t>(offset); break;
    case kSeekCurrent: position += static_cast<uint32_t>(offset); break;
    case kSeekEnd: position = size + static_cast<uint32_t>(offset); break;
    default: position = 0; break;
  }
  return static_cast<int32_t>(position);
}

uint32_t FileStream::Remaining() { return memory && position < size ? size - position : 0; }

bool FileStream::Size(uint32_t* length) {
  *length = 0;
  if (!memory) return false;
  *length = size;
  return true;
}

bool FileStream::MapContent(const uint8_t** content, uint32_t* length) {
  if (!memory) return false;
  *content = memory;
  *length = size;
  return true;
}

void FileStream::UnmapContent() {}

bool FileStream::Flush() { return memory != nullptr; }

bool FileStream::Close() {
  const bool wasOpen = IsOpen();
  handleRecord = nullptr;
  memory = nullptr;
  image = nullptr;
  path.Release();
  size = 0;
  position = 0;
  readOnly = 0;
  growth = nullptr;
  return wasOpen;
}
