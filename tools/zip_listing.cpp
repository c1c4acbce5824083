#include "tools/zip_listing.h"

#include <unzip.h>

#include "tools/memory_zip_io.h"

namespace {

// The installer lists names with a buffer of this many bytes.
constexpr uLong kNameBufferBytes = 32769;
constexpr unsigned kChunkBytes = 1u << 16;

// Inflates the current entry to its end; false when it is damaged or its size is wrong.
bool CheckCurrentEntry(unzFile zip, const unz_file_info& info) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  std::vector<char> chunk(kChunkBytes);
  uint64_t total = 0;
  int got = 0;
  while ((got = unzReadCurrentFile(zip, chunk.data(), kChunkBytes)) > 0) total += got;
  int closed = unzCloseCurrentFile(zip);
  return got == 0 && closed == UNZ_OK && total == info.uncompressed_size;
}

}  // namespace

bool ListZipPayload(const uint8_t* bytes, uint32_t size, std::vector<PayloadEntryInfo>* entries,
                    std::string* error) {
  MemoryZipSource source;
  source.bytes = bytes;
  source.size = size;
  zlib_filefunc_def functions{};
  FillMemoryZipSourceFunctions(&source, &functions);
  unzFile zip = unzOpen2("payload", &functions);
  if (zip == nullptr) {
    *error = "payload is not a ZIP archive";
    return false;
  }
  if (unzGoToFirstFile(zip) != UNZ_OK) {
    unzClose(zip);
    *error = "payload ZIP archive holds no entries";
    return false;
  }
  std::vector<PayloadEntryInfo> found;
  std::vector<char> name(kNameBufferBytes);
  int step = UNZ_OK;
  while (step == UNZ_OK) {
    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip, &info, name.data(), kNameBufferBytes, nullptr, 0, nullptr,
                              0) != UNZ_OK) {
      unzClose(zip);
      *error = "payload ZIP archive has a damaged directory";
      return false;
    }
    std::string entryName(name.data());
    bool isDirectory = !entryName.empty() && entryName.back() == '/';
    if (!isDirectory) {
      if (!CheckCurrentEntry(zip, info)) {
        unzClose(zip);
        *error = "payload entry \"" + entryName + "\" is damaged";
        return false;
      }
      PayloadEntryInfo entry;
      entry.name = entryName;
      entry.size = static_cast<uint32_t>(info.uncompressed_size);
      entry.compressedSize = static_cast<uint32_t>(info.compressed_size);
      entry.crc32 = static_cast<uint32_t>(info.crc);
      found.push_back(entry);
    }
    step = unzGoToNextFile(zip);
  }
  unzClose(zip);
  if (step != UNZ_END_OF_LIST_OF_FILE) {
    *error = "payload ZIP archive has a damaged directory";
    return false;
  }
  *entries = std::move(found);
  return true;
}
