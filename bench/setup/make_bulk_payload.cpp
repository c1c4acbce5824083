// Writes the bulk payload of the install benchmark: one payload entry per file and the
// configuration "index" with a "file" action for each into DIR, and every file's bytes one
// after another into BLOB, which the baseline writer reads.
//   make_bulk_payload DIR BLOB
#include <cstdio>
#include <string>
#include <vector>

#include "bench/setup/bulk_layout.h"

namespace {

bool WriteAll(std::FILE* file, const void* bytes, size_t size) {
  return std::fwrite(bytes, 1, size, file) == size;
}

bool WriteIndex(const std::string& path, const std::vector<BulkFile>& files) {
  std::FILE* index = std::fopen(path.c_str(), "wb");
  if (!index) return false;
  std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<InstallerConfig>\n"
      "  <package name=\"bulk\" friendly_name=\"Bulk files\" ID=\"bulk\">\n";
  for (const BulkFile& file : files) {
    std::string dest = file.path;
    for (char& c : dest)
      if (c == '\\') c = '/';
    text += "    <file source=\"" + file.entry + "\" dest=\"$(instdir)/" + dest + "\"/>\n";
  }
  text += "  </package>\n</InstallerConfig>\n";
  const bool ok = WriteAll(index, text.data(), text.size());
  return std::fclose(index) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_bulk_payload DIR BLOB\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<BulkFile> files = BulkLayout();
  std::FILE* blob = std::fopen(argv[2], "wb");
  if (!blob) {
    std::fprintf(stderr, "make_bulk_payload: cannot write %s\n", argv[2]);
    return 1;
  }
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < files.size(); ++i) {
    bytes.resize(files[i].size);
    FillBulkFile(i, bytes.data(), files[i].size);
    const std::string entryPath = dir + "\\" + files[i].entry;
    std::FILE* entry = std::fopen(entryPath.c_str(), "wb");
    const bool ok = entry && WriteAll(entry, bytes.data(), bytes.size());
    if (!entry || std::fclose(entry) != 0 || !ok || !WriteAll(blob, bytes.data(), bytes.size())) {
      std::fprintf(stderr, "make_bulk_payload: cannot write %s\n", entryPath.c_str());
      std::fclose(blob);
      return 1;
    }
  }
  if (std::fclose(blob) != 0 || !WriteIndex(dir + "\\index", files)) {
    std::fprintf(stderr, "make_bulk_payload: cannot finish the payload in %s\n", dir.c_str());
    return 1;
  }
  std::printf("bulk payload: %u files, %llu bytes\n", static_cast<unsigned>(files.size()),
              static_cast<unsigned long long>(kBulkTotalBytes));
  return 0;
}
