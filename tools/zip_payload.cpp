#include "tools/zip_payload.h"

#include <fstream>
#include <limits>

#include <zip.h>
#include <zlib.h>

#include "tools/memory_zip_io.h"

namespace {

// 1980-01-01 00:00:00, the earliest DOS date: no build time leaks into the archive.
constexpr uLong kFixedDosDate = 0x00210000u;
// General-purpose flag bit 11: the name is UTF-8.
constexpr uLong kUtf8NameFlag = 0x800u;
constexpr size_t kChunkBytes = 1u << 16;

bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Deflates one file into the open archive; false with *error set on failure.
bool AddEntry(zipFile zip, const PackEntry& entry, std::string* error) {
  std::ifstream in(entry.source, std::ios::binary);
  if (!in) {
    *error = "cannot open \"" + entry.source.u8string() + "\" for reading";
    return false;
  }
  zip_fileinfo info{};
  info.dosDate = kFixedDosDate;
  uLong flags = IsAscii(entry.name) ? 0 : kUtf8NameFlag;
  if (zipOpenNewFileInZip4(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                           Z_DEFLATED, Z_BEST_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                           Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags) != ZIP_OK) {
    *error = "cannot add entry \"" + entry.name + "\" to the archive";
    return false;
  }
  std::vector<char> chunk(kChunkBytes);
  uint64_t total = 0;
  bool ok = true;
  while (ok) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    std::streamsize got = in.gcount();
    if (got > 0) {
      total += static_cast<uint64_t>(got);
      if (total >= std::numeric_limits<uint32_t>::max()) {
        *error = "\"" + entry.source.u8string() + "\" is too large for the archive";
        ok = false;
      } else if (zipWriteInFileInZip(zip, chunk.data(), static_cast<unsigned>(got)) != ZIP_OK) {
        *error = "cannot compress \"" + entry.source.u8string() + "\"";
        ok = false;
      }
    }
    if (in.eof()) break;
    if (ok && !in) {
      *error = "cannot read \"" + entry.source.u8string() + "\"";
      ok = false;
    }
  }
  if (zipCloseFileInZip(zip) != ZIP_OK && ok) {
    *error = "cannot finish entry \"" + entry.name + "\"";
    ok = false;
  }
  return ok;
}

}  // namespace

bool WriteZipPayload(const std::vector<PackEntry>& entries, std::vector<uint8_t>* zip,
                     std::string* error) {
  for (const PackEntry& entry : entries) {
    if (entry.name.empty() || entry.name.size() > kMaxZipEntryName) {
      *error = "entry name \"" + entry.name + "\" is empty or longer than " +
               std::to_string(kMaxZipEntryName) + " bytes";
      return false;
    }
  }
  MemoryZipSink sink;
  zlib_filefunc_def functions{};
  FillMemoryZipSinkFunctions(&sink, &functions);
  zipFile handle = zipOpen2("payload", APPEND_STATUS_CREATE, nullptr, &functions);
  if (handle == nullptr) {
    *error = "cannot start the archive";
    return false;
  }
  bool ok = true;
  for (const PackEntry& entry : entries) {
    if (!AddEntry(handle, entry, error)) {
      ok = false;
      break;
    }
  }
  if (zipClose(handle, nullptr) != ZIP_OK && ok) {
    *error = "cannot finish the archive";
    ok = false;
  }
  if (ok && sink.failed) {
    *error = "out of memory while writing the archive";
    ok = false;
  }
  if (ok && sink.bytes.size() > std::numeric_limits<uint32_t>::max()) {
    *error = "the archive is larger than 4 GB";
    ok = false;
  }
  if (!ok) return false;
  *zip = std::move(sink.bytes);
  return true;
}
