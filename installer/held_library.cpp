#include "installer/held_library.h"

#include <cstring>

namespace {

bool WriteNewFile(const WideString& path, const uint8_t* bytes, uint32_t size) {
  FileStream file;
  if (!file.Open(path, kStreamWrite | kStreamCreateNew)) return false;
  uint32_t count = 0;
  return file.Write(bytes, size, &count) && count == size && file.Close();
}

// True when the file behind held holds exactly bytes[0, size), read from its start.
bool HeldContentIs(FileStream* held, const uint8_t* bytes, uint32_t size) {
  uint32_t length = 0;
  if (!held->Size(&length) || length != size || held->Seek(0, kSeekStart) != 0) return false;
  uint8_t chunk[16384];
  uint32_t at = 0;
  while (at < size) {
    const uint32_t want = size - at < sizeof chunk ? size - at : sizeof chunk;
    uint32_t got = 0;
    if (!held->Read(chunk, want, &got) || got != want) return false;
    if (std::memcmp(chunk, bytes + at, want) != 0) return false;
    at += want;
  }
  return true;
}

}  // namespace

bool WriteHeldLibrary(const WideString& path, const uint8_t* bytes, uint32_t size, FileStream* held) {
  if (!held) return false;
  held->Close();
  if (!bytes || size == 0 || !WriteNewFile(path, bytes, size)) return false;
  if (!held->Open(path, kStreamRead | kStreamShareRead | kStreamOpenExisting)) return false;
  if (HeldContentIs(held, bytes, size)) return true;
  held->Close();
  return false;
}
