// A native FileStream for the fuzzing build: the memory mode is the programs' own
// (system/memory_stream.cpp), and the file mode works over the in-memory files of memory_files.h: an opened file is
// copied into a block of its own, read and written as memory, and written back when it is closed
// after a write. Sharing and locking are not modelled.
#include "system/file_stream.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "memory_files.h"
#include "system/memory_stream.h"

namespace {

// The record behind handleRecord of an open file.
struct NativeFile {
  SharedHandle handle;
  bool written;
};

std::map<std::u16string, std::string>& Files() {
  static std::map<std::u16string, std::string> files;
  return files;
}

int64_t g_writeLimit = -1;

std::u16string Key(const WideString& path) {
  std::u16string key;
  for (uint32_t i = 0; i < path.Length(); ++i) {
    const char16_t c = path.Data()[i];
    key += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  }
  return key;
}

bool GrowBlock(uint8_t** block, uint32_t, uint32_t required) {
  uint8_t* grown = static_cast<uint8_t*>(std::realloc(*block, required));
  if (!grown) return false;
  *block = grown;
  return true;
}

NativeFile* FileOf(const FileStream& stream) {
  return reinterpret_cast<NativeFile*>(stream.handleRecord);
}

}  // namespace

bool MemoryFileExists(const WideString& path) { return Files().count(Key(path)) != 0; }

bool MemoryFileContent(const WideString& path, std::string* content) {
  const auto found = Files().find(Key(path));
  if (found == Files().end()) return false;
  *content = found->second;
  return true;
}

bool MoveMemoryFile(const WideString& from, const WideString& to) {
  const auto found = Files().find(Key(from));
  if (found == Files().end()) return false;
  std::string content = std::move(found->second);
  Files().erase(found);
  Files()[Key(to)] = std::move(content);
  return true;
}

bool RemoveMemoryFile(const WideString& path) { return Files().erase(Key(path)) != 0; }

std::vector<std::pair<WideString, std::string>> MemoryFileList() {
  std::vector<std::pair<WideString, std::string>> list;
  for (const auto& file : Files()) {
    WideString path;
    path.Assign(file.first.c_str(), static_cast<int>(file.first.size()));
    list.emplace_back(path, file.second);
  }
  return list;
}

void ClearMemoryFiles() {
  Files().clear();
  g_writeLimit = -1;
}

void SetFileWriteLimit(int64_t limit) { g_writeLimit = limit < 0 ? -1 : limit; }

bool FileStream::Open(const WideString& name, uint8_t mode) {
  Close();
  if (name.Length() == 0) return false;
  const std::u16string key = Key(name);
  auto found = Files().find(key);
  const uint8_t disposition = mode & kStreamDispositionMask;
  if (found != Files().end() && disposition == kStreamCreateNew) return false;
  if (found == Files().end()) {
    if (disposition == kStreamOpenExisting) return false;
    found = Files().emplace(key, std::string()).first;
  } else if (disposition == kStreamCreateAlways) {
    found->second.clear();
  }
  const std::string& content = found->second;
  memory = static_cast<uint8_t*>(std::malloc(content.size() ? content.size() : 1));
  if (!memory) return false;
  std::memcpy(memory, content.data(), content.size());
  size = static_cast<uint32_t>(content.size());
  position = 0;
  readOnly = (mode & kStreamWrite) ? 0 : 1;
  growth = GrowBlock;
  handleRecord = &(new NativeFile{{1, nullptr}, false})->handle;
  path = name;
  return true;
}

bool FileStream::Open(const NarrowString& name, uint8_t mode) {
  WideString wide;
  if (!name.IsNull()) wide.AssignConverting(name.Data(), static_cast<int>(name.Length()));
  return Open(wide, mode);
}

bool FileStream::OpenMemory(uint8_t* block, uint32_t length, bool writable, const WideChar* name,
                            StreamGrowth grow) {
  Close();
  size = length;
  position = 0;
  readOnly = writable ? 0 : 1;
  memory = block;
  growth = grow;
  if (block) path.Assign(name);
  return block != nullptr;
}

void FileStream::ShareFrom(const FileStream& other) {
  if (&other == this) return;
  Close();
  // A file-mode block belongs to its stream alone.
  if (!other.IsOpen() || other.handleRecord) return;
  memory = other.memory;
  size = other.size;
  position = other.position;
  path = other.path;
  readOnly = other.readOnly;
}

bool FileStream::Read(void* destination, uint32_t length, uint32_t* count) {
  return memory && ReadMemoryBlock(this, destination, length, count);
}

bool FileStream::Write(const void* source, uint32_t length, uint32_t* count) {
  if (!memory) return false;
  if (!handleRecord || readOnly || length == 0) return WriteMemoryBlock(this, source, length, count);
  // A file write under a write limit writes the part that fits and fails, as a full disk does.
  FileOf(*this)->written = true;
  if (g_writeLimit < 0 || length <= g_writeLimit) {
    if (!WriteMemoryBlock(this, source, length, count)) return false;
    if (g_writeLimit >= 0) g_writeLimit -= length;
    return true;
  }
  const uint32_t fits = static_cast<uint32_t>(g_writeLimit);
  g_writeLimit = 0;
  if (fits != 0) WriteMemoryBlock(this, source, fits, nullptr);
  return false;
}

int32_t FileStream::Seek(int32_t offset, int origin) {
  return memory ? SeekMemoryBlock(this, offset, origin) : -1;
}

uint32_t FileStream::Remaining() { return memory && position < size ? size - position : 0; }

bool FileStream::Size(uint32_t* length) {
  *length = 0;
  if (!memory) return false;
  *length = size;
  return true;
}

bool FileStream::MapContent(const uint8_t** content, uint32_t* length) {
  if (!memory) return false;
  *content = memory;
  *length = size;
  return true;
}

void FileStream::UnmapContent() {}

bool FileStream::Flush() { return memory != nullptr; }

bool FileStream::Close() {
  const bool wasOpen = IsOpen();
  if (NativeFile* file = FileOf(*this)) {
    if (file->written) Files()[Key(path)] = std::string(reinterpret_cast<char*>(memory), size);
    std::free(memory);
    delete file;
  }
  handleRecord = nullptr;
  memory = nullptr;
  image = nullptr;
  path.Release();
  size = 0;
  position = 0;
  readOnly = 0;
  growth = nullptr;
  return wasOpen;
}
