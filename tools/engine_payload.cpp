#include "tools/engine_payload.h"

#include "engine/services/engine_archive_format.h"
#include "tools/file_io.h"

bool WriteEnginePayload(const std::vector<PackEntry>& entries, std::vector<uint8_t>* payload,
                        std::string* error) {
  std::vector<std::vector<uint8_t>> contents(entries.size());
  std::vector<EngineArchiveSource> sources;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!ReadWholeFile(entries[i].source, "input file", &contents[i], error)) return false;
    if (contents[i].size() > UINT32_MAX) {
      *error = "\"" + entries[i].source.u8string() + "\" is too large for the archive";
      return false;
    }
    sources.push_back({entries[i].name.data(), static_cast<uint32_t>(entries[i].name.size()),
                       contents[i].data(), static_cast<uint32_t>(contents[i].size())});
  }
  const uint32_t count = static_cast<uint32_t>(sources.size());
  const uint32_t size = EngineArchiveSize(sources.data(), count);
  if (size == 0) {
    *error = "the files cannot form an engine archive (a name empty, longer than 255 bytes or "
             "used twice, or more than 4 GiB in all)";
    return false;
  }
  std::vector<uint8_t> bytes(size);
  if (WriteEngineArchive(sources.data(), count, bytes.data(), size) != size) {
    *error = "cannot write the engine archive";
    return false;
  }
  payload->swap(bytes);
  return true;
}

bool ListEnginePayload(const uint8_t* bytes, uint32_t size, std::vector<PayloadEntryInfo>* entries,
                       std::string* error) {
  EngineArchiveView view;
  if (OpenEngineArchiveView(bytes, size, &view) != 0) {
    *error = "the payload is not an engine archive";
    return false;
  }
  std::vector<PayloadEntryInfo> listed;
  for (uint32_t i = 0; i < view.count; ++i) {
    EngineArchiveEntry entry;
    if (!EngineArchiveEntryAt(view, i, &entry)) {
      *error = "cannot read entry " + std::to_string(i) + " of the engine archive";
      return false;
    }
    PayloadEntryInfo info;
    info.name.assign(entry.name, entry.nameLength);
    if (!EngineArchiveEntryIntact(entry)) {
      *error = "entry \"" + info.name + "\" is damaged";
      return false;
    }
    info.size = entry.size;
    info.compressedSize = entry.size;
    info.crc32 = entry.checksum;
    listed.push_back(info);
  }
  entries->swap(listed);
  return true;
}
