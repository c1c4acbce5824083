#include "tools/memory_zip_io.h"

#include <cstring>
#include <limits>

namespace {

// Resolves a seek request against a file of the given size; false when it lands outside.
// Moves relative to the current position or the end arrive as a signed value in uLong.
bool ResolveSeek(uint64_t position, uint64_t size, uLong offset, int origin, uint64_t* result) {
  int64_t target = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: target = static_cast<int64_t>(offset); break;
    case ZLIB_FILEFUNC_SEEK_CUR: target = static_cast<int64_t>(position) + static_cast<long>(offset); break;
    case ZLIB_FILEFUNC_SEEK_END: target = static_cast<int64_t>(size) + static_cast<long>(offset); break;
    default: return false;
  }
  if (target < 0 || static_cast<uint64_t>(target) > size) return false;
  *result = static_cast<uint64_t>(target);
  return true;
}

long ClampTell(uint64_t position) {
  if (position > static_cast<uint64_t>(std::numeric_limits<long>::max())) return -1;
  return static_cast<long>(position);
}

voidpf ZCALLBACK SinkOpen(voidpf opaque, const char*, int) {
  MemoryZipSink* sink = static_cast<MemoryZipSink*>(opaque);
  sink->bytes.clear();
  sink->position = 0;
  sink->failed = false;
  return sink;
}

uLong ZCALLBACK SinkRead(voidpf, voidpf stream, void* buf, uLong size) {
  MemoryZipSink* sink = static_cast<MemoryZipSink*>(stream);
  uint64_t available = sink->bytes.size() - sink->position;
  uLong count = available < size ? static_cast<uLong>(available) : size;
  if (count != 0) std::memcpy(buf, sink->bytes.data() + sink->position, count);
  sink->position += count;
  return count;
}

uLong ZCALLBACK SinkWrite(voidpf, voidpf stream, const void* buf, uLong size) {
  MemoryZipSink* sink = static_cast<MemoryZipSink*>(stream);
  uint64_t end = sink->position + size;
  if (end > sink->bytes.max_size()) {
    sink->failed = true;
    return 0;
  }
  if (end > sink->bytes.size()) sink->bytes.resize(static_cast<size_t>(end));
  if (size != 0) std::memcpy(sink->bytes.data() + sink->position, buf, size);
  sink->position = end;
  return size;
}

long ZCALLBACK SinkTell(voidpf, voidpf stream) {
  return ClampTell(static_cast<MemoryZipSink*>(stream)->position);
}

long ZCALLBACK SinkSeek(voidpf, voidpf stream, uLong offset, int origin) {
  MemoryZipSink* sink = static_cast<MemoryZipSink*>(stream);
  uint64_t target = 0;
  if (!ResolveSeek(sink->position, sink->bytes.size(), offset, origin, &target)) return -1;
  sink->position = target;
  return 0;
}

int ZCALLBACK SinkClose(voidpf, voidpf) { return 0; }

int ZCALLBACK SinkError(voidpf, voidpf stream) {
  return static_cast<MemoryZipSink*>(stream)->failed ? 1 : 0;
}

voidpf ZCALLBACK SourceOpen(voidpf opaque, const char*, int) {
  MemoryZipSource* source = static_cast<MemoryZipSource*>(opaque);
  source->position = 0;
  return source;
}

uLong ZCALLBACK SourceRead(voidpf, voidpf stream, void* buf, uLong size) {
  MemoryZipSource* source = static_cast<MemoryZipSource*>(stream);
  uint64_t available = source->size - source->position;
  uLong count = available < size ? static_cast<uLong>(available) : size;
  if (count != 0) std::memcpy(buf, source->bytes + source->position, count);
  source->position += count;
  return count;
}

uLong ZCALLBACK SourceWrite(voidpf, voidpf, const void*, uLong) { return 0; }

long ZCALLBACK SourceTell(voidpf, voidpf stream) {
  return ClampTell(static_cast<MemoryZipSource*>(stream)->position);
}

long ZCALLBACK SourceSeek(voidpf, voidpf stream, uLong offset, int origin) {
  MemoryZipSource* source = static_cast<MemoryZipSource*>(stream);
  uint64_t target = 0;
  if (!ResolveSeek(source->position, source->size, offset, origin, &target)) return -1;
  source->position = target;
  return 0;
}

int ZCALLBACK SourceClose(voidpf, voidpf) { return 0; }

int ZCALLBACK SourceError(voidpf, voidpf) { return 0; }

}  // namespace

void FillMemoryZipSinkFunctions(MemoryZipSink* sink, zlib_filefunc_def* functions) {
  functions->zopen_file = SinkOpen;
  functions->zread_file = SinkRead;
  functions->zwrite_file = SinkWrite;
  functions->ztell_file = SinkTell;
  functions->zseek_file = SinkSeek;
  functions->zclose_file = SinkClose;
  functions->zerror_file = SinkError;
  functions->opaque = sink;
}

void FillMemoryZipSourceFunctions(MemoryZipSource* source, zlib_filefunc_def* functions) {
  functions->zopen_file = SourceOpen;
  functions->zread_file = SourceRead;
  functions->zwrite_file = SourceWrite;
  functions->ztell_file = SourceTell;
  functions->zseek_file = SourceSeek;
  functions->zclose_file = SourceClose;
  functions->zerror_file = SourceError;
  functions->opaque = source;
}
