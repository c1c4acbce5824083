// The installer's ZIP payload archive over a memory stream: opening, listing and reading every
// entry, by index and by name, then closing.
#include <cstdlib>
#include <cstring>

#include "fuzz_input.h"
#include "installer/payload_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x1000000) return 0;
  // An exact-size block, as the verified payload inside the program's image is.
  uint8_t* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(block, data, size);
  FileStream stream;
  stream.OpenMemory(block, static_cast<uint32_t>(size), false, u"payload", nullptr);

  PayloadArchive* archive = CreatePayloadArchive();
  archive->AddReference();
  const bool opened = archive->OpenStream(&stream);
  const uint32_t entries = archive->GetEntryCount();
  FuzzCheck(opened || entries == 0);
  for (uint32_t i = 0; i < entries; ++i) {
    ArchiveEntryInfo info = {};
    if (!archive->GetEntryInfoAt(i, &info)) continue;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&info);
    const uint32_t read = archive->ReadEntryAt(i, &bytes);
    FuzzCheck(read == 0 || read == info.size);
    if (read) {
      // Touch every byte, so that a short buffer is reported.
      uint32_t sum = 0;
      for (uint32_t j = 0; j < read; ++j) sum += bytes[j];
      (void)sum;
    } else {
      FuzzCheck(bytes == nullptr || bytes == reinterpret_cast<uint8_t*>(&info));
    }
    if (read) archive->FreeEntryBuffer(bytes);
    // The same entry by its name.
    ArchiveEntryInfo again = {};
    FuzzCheck(archive->GetEntryInfo(info.name.Data(), &again));
    FuzzCheck(again.size == info.size && again.compressedSize == info.compressedSize);
  }
  uint8_t* bytes = nullptr;
  const uint32_t indexSize = archive->ReadEntry("index", &bytes);
  if (indexSize) archive->FreeEntryBuffer(bytes);
  uint8_t* untouched = reinterpret_cast<uint8_t*>(&stream);
  bytes = untouched;
  FuzzCheck(archive->ReadEntryAt(entries, &bytes) == 0 && bytes == untouched);
  WideString name;
  archive->GetName(&name);
  FuzzCheck(archive->Close() == opened);
  archive->Release();
  stream.Close();
  std::free(block);
  return 0;
}
