#include "engine/services/engine_archive.h"

#include <cstdlib>
#include <cstring>

int32_t EngineArchiveObject::IndexOf(const NarrowChar* name) const {
  if (!name || !view_.bytes) return -1;
  // Bounded: a name longer than any stored one is never found and never scanned to its end.
  uint32_t length = 0;
  while (length <= kEngineArchiveMaxName && name[length]) ++length;
  return FindEngineArchiveEntry(view_, name, length);
}

bool EngineArchiveObject::InfoAt(uint32_t index, const NarrowChar* askedName,
                                 ArchiveEntryInfo* info) {
  EngineArchiveEntry entry;
  if (!EngineArchiveEntryAt(view_, index, &entry)) return false;
  info->size = entry.size;
  info->compressed = 0;
  info->compressedSize = entry.size;
  if (askedName)
    info->name.Assign(askedName);
  else
    info->name.Assign(entry.name, static_cast<int>(entry.nameLength));
  return true;
}

uint32_t EngineArchiveObject::ReadAt(uint32_t index, uint8_t** buffer) {
  EngineArchiveEntry entry;
  if (!EngineArchiveEntryAt(view_, index, &entry)) return 0;
  // An empty entry and a damaged one both read as a failure and leave no buffer behind.
  if (entry.size == 0 || !EngineArchiveEntryIntact(entry)) {
    *buffer = nullptr;
    return 0;
  }
  uint8_t* bytes = static_cast<uint8_t*>(std::malloc(entry.size));
  if (!bytes) {
    *buffer = nullptr;
    return 0;
  }
  std::memcpy(bytes, entry.data, entry.size);
  *buffer = bytes;
  return entry.size;
}

bool EngineArchiveObject::GetEntryInfo(const NarrowChar* name, ArchiveEntryInfo* info) {
  const int32_t index = IndexOf(name);
  return index >= 0 && InfoAt(static_cast<uint32_t>(index), name, info);
}

uint32_t EngineArchiveObject::ReadEntry(const NarrowChar* name, uint8_t** buffer) {
  const int32_t index = IndexOf(name);
  return index < 0 ? 0 : ReadAt(static_cast<uint32_t>(index), buffer);
}

void EngineArchiveObject::FreeEntryBuffer(uint8_t* buffer) { std::free(buffer); }

WideString* EngineArchiveObject::GetName(WideString* out) {
  if (!name_.IsNull())
    *out = name_;
  else if (stream_.IsOpen())
    *out = stream_.path;
  else
    out->Release();
  return out;
}

void EngineArchiveObject::SetName(const WideString& name) { name_ = name; }

bool EngineArchiveObject::OpenStream(FileStream* stream) {
  if (!stream || !stream->IsOpen()) return false;
  Close();
  stream_.ShareFrom(*stream);
  const uint8_t* content = nullptr;
  uint32_t length = 0;
  EngineArchiveView view;
  if (!stream_.MapContent(&content, &length) || OpenEngineArchiveView(content, length, &view) != 0) {
    Close();
    return false;
  }
  view_ = view;
  return true;
}

bool EngineArchiveObject::OpenFile(const WideChar* path) {
  if (!path) return false;
  FileStream file;
  return file.Open(WideString(path), kStreamRead | kStreamShareRead | kStreamOpenExisting) &&
         OpenStream(&file);
}

bool EngineArchiveObject::OpenFile(const NarrowChar* path) {
  if (!path) return false;
  FileStream file;
  return file.Open(NarrowString(path), kStreamRead | kStreamShareRead | kStreamOpenExisting) &&
         OpenStream(&file);
}

bool EngineArchiveObject::Close() {
  const bool wasOpen = view_.bytes != nullptr;
  view_ = EngineArchiveView();
  stream_.Close();
  return wasOpen;
}

uint32_t EngineArchiveObject::GetEntryCount() { return view_.count; }

bool EngineArchiveObject::GetEntryInfoAt(uint32_t index, ArchiveEntryInfo* info) {
  return InfoAt(index, nullptr, info);
}

uint32_t EngineArchiveObject::ReadEntryAt(uint32_t index, uint8_t** buffer) {
  return ReadAt(index, buffer);
}
