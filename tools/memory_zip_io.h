// minizip input/output functions over memory, so that payloads are written and read without
// temporary files: a growable buffer for zip's writer, a read-only view for unzip's reader.
#pragma once

#include <cstdint>
#include <vector>

#include <ioapi.h>

// A growable file in memory. Writes at the position overwrite or extend; seeks past the end
// are refused.
struct MemoryZipSink {
  std::vector<uint8_t> bytes;
  uint64_t position = 0;
  bool failed = false;  // an allocation or a write failed; the bytes are not to be trusted
};

// A read-only file over bytes owned by the caller, which must outlive the unzip handle.
struct MemoryZipSource {
  const uint8_t* bytes = nullptr;
  uint64_t size = 0;
  uint64_t position = 0;
};

// Fills *functions so that zipOpen2 writes into *sink (the file name it is given is ignored).
void FillMemoryZipSinkFunctions(MemoryZipSink* sink, zlib_filefunc_def* functions);

// Fills *functions so that unzOpen2 reads from *source (the file name it is given is ignored).
void FillMemoryZipSourceFunctions(MemoryZipSource* source, zlib_filefunc_def* functions);
