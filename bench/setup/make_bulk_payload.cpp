// Writes the payloads of the install benchmark into DIR: the entries and the configuration
// "index".
//   make_bulk_payload files COUNT DIR BLOB   one package with a "file" action per bulk file
//                                            (COUNT 2000 or 8000), every file's bytes one after
//                                            another into BLOB, which the baseline writer reads
//   make_bulk_payload packages COUNT DIR     COUNT packages of one small file each, 40 files a
//                                            folder
//   make_bulk_payload includes COUNT DIR     a chain of COUNT packages, each of one small file
//                                            and including the next; only the first is installed
//                                            by itself
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/setup/bulk_layout.h"

namespace {

constexpr uint32_t kSmallFileBytes = 1024;
// Files of the packages and includes payloads per folder, as in the bulk payload: Wine looks a
// new name up in its whole folder, which would dominate with thousands of files in one.
constexpr uint32_t kFilesPerFolder = 40;

bool WriteAll(std::FILE* file, const void* bytes, size_t size) {
  return std::fwrite(bytes, 1, size, file) == size;
}

bool WriteFile(const std::string& path, const void* bytes, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = WriteAll(file, bytes, size);
  return std::fclose(file) == 0 && ok;
}

std::string Number(const char* format, uint32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Configuration(const std::string& packages) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<InstallerConfig>\n" + packages +
         "</InstallerConfig>\n";
}

bool WriteBulk(const std::string& dir, const char* blobPath, const BulkSize& size) {
  const std::vector<BulkFile> files = BulkLayout(size);
  std::FILE* blob = std::fopen(blobPath, "wb");
  if (!blob) return false;
  std::string package = "  <package name=\"bulk\" friendly_name=\"Bulk files\" ID=\"bulk\">\n";
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < files.size(); ++i) {
    bytes.resize(files[i].size);
    FillBulkFile(i, bytes.data(), files[i].size);
    if (!WriteFile(dir + "\\" + files[i].entry, bytes.data(), bytes.size()) ||
        !WriteAll(blob, bytes.data(), bytes.size())) {
      std::fclose(blob);
      return false;
    }
    std::string dest = files[i].path;
    for (char& c : dest)
      if (c == '\\') c = '/';
    package += "    <file source=\"" + files[i].entry + "\" dest=\"$(instdir)/" + dest + "\"/>\n";
  }
  package += "  </package>\n";
  const std::string index = Configuration(package);
  return std::fclose(blob) == 0 && WriteFile(dir + "\\index", index.data(), index.size());
}

// count packages with one file each; chained: each includes the next and only the first is
// installed by itself.
bool WritePackages(const std::string& dir, uint32_t count, bool chained) {
  std::vector<uint8_t> small(kSmallFileBytes);
  FillBulkFile(1, small.data(), kSmallFileBytes);
  if (!WriteFile(dir + "\\small", small.data(), small.size())) return false;
  std::string packages;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string id = Number("p%05u", i);
    packages += "  <package name=\"" + id + "\" friendly_name=\"Package " + id + "\" ID=\"" + id + "\"";
    if (chained && i > 0) packages += " include_in_all=\"false\"";
    packages += ">\n";
    if (chained && i + 1 < count)
      packages += "    <include package=\"" + Number("p%05u", i + 1) + "\"/>\n";
    packages += "    <file source=\"small\" dest=\"$(instdir)/" + Number("g%03u/", i / kFilesPerFolder) +
                Number("f%05u.txt", i) + "\"/>\n";
    packages += "  </package>\n";
  }
  const std::string index = Configuration(packages);
  return WriteFile(dir + "\\index", index.data(), index.size());
}

}  // namespace

int main(int argc, char** argv) {
  const bool files = argc == 5 && std::strcmp(argv[1], "files") == 0;
  const bool packages = argc == 4 && std::strcmp(argv[1], "packages") == 0;
  const bool includes = argc == 4 && std::strcmp(argv[1], "includes") == 0;
  const uint32_t count = argc >= 3 ? std::strtoul(argv[2], nullptr, 10) : 0;
  const BulkSize* bulk = BulkPayloadOf(count);
  if (!(files && bulk) && !((packages || includes) && count > 0)) {
    std::fprintf(stderr,
                 "usage: make_bulk_payload files 2000|8000 DIR BLOB\n"
                 "       make_bulk_payload packages|includes COUNT DIR\n");
    return 2;
  }
  const std::string dir = argv[3];
  const bool written = files ? WriteBulk(dir, argv[4], *bulk) : WritePackages(dir, count, includes);
  if (!written) {
    std::fprintf(stderr, "make_bulk_payload: cannot write the payload in %s\n", dir.c_str());
    return 1;
  }
  if (files)
    std::printf("bulk payload: %u files, %llu bytes\n", static_cast<unsigned>(count),
                static_cast<unsigned long long>(bulk->bytes));
  else
    std::printf("%s payload: %u packages of one file\n", argv[1], static_cast<unsigned>(count));
  return 0;
}
