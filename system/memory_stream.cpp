#include "system/memory_stream.h"

#include <cstring>

bool ReadMemoryBlock(FileStream* stream, void* destination, uint32_t length, uint32_t* count) {
  const uint32_t position = stream->position;
  if (position >= stream->size || length == 0) return false;
  const uint32_t n = length < stream->size - position ? length : stream->size - position;
  std::memcpy(destination, stream->memory + position, n);
  stream->position += n;
  if (count) *count = n;
  return true;
}

bool WriteMemoryBlock(FileStream* stream, const void* source, uint32_t length, uint32_t* count) {
  const uint32_t position = stream->position;
  // A read-only block (the payload inside the module image) is never written.
  if (stream->readOnly || length == 0 || position > stream->size) return false;
  uint32_t n = length;
  if (stream->growth) {
    // Appending exactly at the end is what the growth function is for.
    if (length > UINT32_MAX - position) return false;
    const uint32_t required = position + length;
    if (required > stream->size) {
      if (!stream->growth(&stream->memory, stream->size, required)) return false;
      stream->size = required;
    }
  } else {
    if (position == stream->size) return false;
    if (n > stream->size - position) n = stream->size - position;
  }
  std::memcpy(stream->memory + position, source, n);
  stream->position += n;
  if (count) *count = n;
  return true;
}

int32_t SeekMemoryBlock(FileStream* stream, int32_t offset, int origin) {
  switch (origin) {
    case kSeekStart: stream->position = static_cast<uint32_t>(offset); break;
    case kSeekCurrent: stream->position += static_cast<uint32_t>(offset); break;
    case kSeekEnd: stream->position = stream->size + static_cast<uint32_t>(offset); break;
    default: stream->position = 0; break;
  }
  return static_cast<int32_t>(stream->position);
}
