#include "tools/payload_folder.h"

#include "tools/file_io.h"

std::string EntryFileName(const PayloadFolder& folder, const std::string& entry) {
  const auto found = folder.entries.find(entry);
  if (found != folder.entries.end()) return found->second.u8string();
  return (folder.dir / std::filesystem::u8path(entry)).u8string();
}

bool UseEntry(PayloadFolder* folder, const std::string& entry) {
  if (folder->entries.count(entry) == 0) return false;
  folder->used.insert(entry);
  return true;
}

bool ReadEntry(const PayloadFolder& folder, const std::string& entry, std::vector<uint8_t>* bytes) {
  const auto found = folder.entries.find(entry);
  std::string error;
  return found != folder.entries.end() && ReadWholeFile(found->second, entry, bytes, &error);
}
