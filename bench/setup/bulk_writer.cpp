// The install benchmark's baseline: reads the blob into memory, then writes the bulk files
// below TARGET with plain CreateFile/WriteFile, creating their folders on the way.
//   bulk_writer BLOB TARGET [FILES]
// FILES chooses the bulk payload (2000 unless given). Exit status 0 when every file was written.
#include <windows.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "bench/setup/bulk_layout.h"

namespace {

bool ReadBlob(const char* path, std::vector<uint8_t>* bytes) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->resize(GetFileSize(file, nullptr));
  DWORD got = 0;
  const BOOL ok = ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &got, nullptr);
  CloseHandle(file);
  return ok && got == bytes->size();
}

// Creates every folder of path's parent that this run has not made yet.
void MakeParents(const std::string& path, std::set<std::string>* made) {
  for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1)) {
    const std::string folder = path.substr(0, at);
    if (made->insert(folder).second) CreateDirectoryA(folder.c_str(), nullptr);
  }
}

bool WriteOne(const std::string& path, const uint8_t* bytes, DWORD size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes, size, &written, nullptr);
  return CloseHandle(file) && ok && written == size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  const BulkSize* payload = argc == 4 ? BulkPayloadOf(std::strtoul(argv[3], nullptr, 10)) : &kBulkPayload;
  if (!payload) return 2;
  std::vector<uint8_t> blob;
  if (!ReadBlob(argv[1], &blob) || blob.size() != payload->bytes) return 1;
  const std::string target = argv[2];
  std::set<std::string> made;
  for (const BulkFile& file : BulkLayout(*payload)) {
    const std::string path = target + "\\" + file.path;
    MakeParents(path, &made);
    if (!WriteOne(path, blob.data() + file.offset, file.size)) return 1;
  }
  return 0;
}
