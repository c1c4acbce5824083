#include "installer/payload_archive.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include <unzip.h>

namespace {

// minizip asks for names into a buffer of this size while listing; longer names are cut (and
// can never be found anyway, lookups stop at 255 bytes).
constexpr uint32_t kListingNameBuffer = 32769;
// minizip's lookup compares names cut to this many bytes and refuses longer queries, so a
// name of this length or more is never found.
constexpr uint32_t kLookupNameLimit = 256;

// The input functions hand minizip the archive's own stream: the open function ignores the
// name and returns the stream given as opaque value.
voidpf ZCALLBACK OpenArchiveStream(voidpf opaque, const char*, int) { return opaque; }

uLong ZCALLBACK ReadArchiveStream(voidpf, voidpf stream, void* buffer, uLong size) {
  if (size == 0 || size > UINT32_MAX) return 0;
  uint32_t got = 0;
  if (!static_cast<FileStream*>(stream)->Read(buffer, static_cast<uint32_t>(size), &got)) return 0;
  return got;
}

uLong ZCALLBACK WriteArchiveStream(voidpf, voidpf, const void*, uLong) { return 0; }

long ZCALLBACK TellArchiveStream(voidpf, voidpf stream) {
  return static_cast<FileStream*>(stream)->Seek(0, kSeekCurrent);
}

// Returns 0 when the position moved. Targets outside the content are refused, so a damaged
// directory offset cannot move a memory stream's position past its block.
long ZCALLBACK SeekArchiveStream(voidpf, voidpf opaque, uLong offset, int origin) {
  FileStream* stream = static_cast<FileStream*>(opaque);
  uint32_t size = 0;
  if (!stream->Size(&size)) return -1;
  const int32_t current = stream->Seek(0, kSeekCurrent);
  if (current < 0) return -1;
  uint64_t base;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = static_cast<uint32_t>(current); break;
    case ZLIB_FILEFUNC_SEEK_END: base = size; break;
    default: return -1;
  }
  // unzip only ever seeks to absolute places, so offsets are never negative.
  const int64_t target = static_cast<int64_t>(base) + static_cast<int64_t>(offset);
  if (target < 0 || target > static_cast<int64_t>(size) || target > INT32_MAX) return -1;
  return stream->Seek(static_cast<int32_t>(target), kSeekStart) == static_cast<int32_t>(target) ? 0 : -1;
}

// The stream stays open: the archive closes it itself in Close.
int ZCALLBACK CloseArchiveStream(voidpf, voidpf) { return 0; }

int ZCALLBACK ArchiveStreamError(voidpf, voidpf) { return 0; }

bool EndsWithSlash(const NarrowChar* name, uint32_t length) {
  return length > 0 && name[length - 1] == '/';
}

}  // namespace

PayloadArchive* CreatePayloadArchive() { return new (std::nothrow) PayloadArchive(); }

namespace {

// A buffer larger than this is freed when given back rather than kept for the next entry.
constexpr uint32_t kLargestSpareBuffer = 16u << 20;

}  // namespace

PayloadArchive::~PayloadArchive() {
  Close();
  std::free(spare_);
}

bool PayloadArchive::OpenStream(FileStream* stream) {
  if (!stream || !stream->IsOpen()) return false;
  Close();
  stream_.ShareFrom(*stream);

  zlib_filefunc_def functions = {};
  functions.zopen_file = OpenArchiveStream;
  functions.zread_file = ReadArchiveStream;
  functions.zwrite_file = WriteArchiveStream;
  functions.ztell_file = TellArchiveStream;
  functions.zseek_file = SeekArchiveStream;
  functions.zclose_file = CloseArchiveStream;
  functions.zerror_file = ArchiveStreamError;
  functions.opaque = &stream_;
  zip_ = unzOpen2(nullptr, &functions);
  if (!zip_ || unzGoToFirstFile(zip_) != UNZ_OK || !ListEntries()) {
    Close();
    return false;
  }
  return true;
}

bool PayloadArchive::ListEntries() {
  NarrowChar* name = static_cast<NarrowChar*>(std::malloc(kListingNameBuffer));
  if (!name) return false;
  bool ok = true;
  do {
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip_, &info, name, kListingNameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK) {
      ok = false;
      break;
    }
    // A name that filled the buffer has no terminator; the stored length says where it ends.
    const uint32_t length = info.size_filename < kListingNameBuffer ? info.size_filename : kListingNameBuffer;
    if (!EndsWithSlash(name, length)) entries_.Add(NarrowString(name, static_cast<int>(length)));
    if (!IndexEntry(name, length)) {
      ok = false;
      break;
    }
  } while (unzGoToNextFile(zip_) == UNZ_OK);
  std::free(name);
  if (ok && index_.Count() > 1) {
    EntryPosition* first = &index_[0];
    std::stable_sort(first, first + index_.Count(), [](const EntryPosition& a, const EntryPosition& b) {
      return std::strcmp(a.name.Data(), b.name.Data()) < 0;
    });
  }
  return ok;
}

bool PayloadArchive::IndexEntry(const NarrowChar* name, uint32_t length) {
  // Lookups compare C strings: a name is matched up to its first zero byte.
  const uint32_t key = static_cast<uint32_t>(strnlen(name, length < kLookupNameLimit ? length : kLookupNameLimit));
  if (key >= kLookupNameLimit) return true;
  unz_file_pos position;
  if (unzGetFilePos(zip_, &position) != UNZ_OK) return false;
  index_.Add(EntryPosition{NarrowString(name, static_cast<int>(key)), position.pos_in_zip_directory,
                           position.num_of_file});
  return true;
}

const PayloadArchive::EntryPosition* PayloadArchive::FindIndexed(const NarrowChar* name) const {
  if (strnlen(name, kLookupNameLimit) >= kLookupNameLimit || index_.Count() == 0) return nullptr;
  const EntryPosition* first = &index_[0];
  const EntryPosition* last = first + index_.Count();
  const EntryPosition* found = std::lower_bound(first, last, name, [](const EntryPosition& entry, const NarrowChar* wanted) {
    return std::strcmp(entry.name.Data(), wanted) < 0;
  });
  if (found == last || std::strcmp(found->name.Data(), name) != 0) return nullptr;
  return found;
}

bool PayloadArchive::OpenFile(const WideChar* path) {
  FileStream file;
  if (!file.Open(WideString(path), kStreamRead | kStreamShareRead | kStreamOpenExisting)) return false;
  return OpenStream(&file);
}

bool PayloadArchive::OpenFile(const NarrowChar* path) {
  FileStream file;
  if (!file.Open(NarrowString(path), kStreamRead | kStreamShareRead | kStreamOpenExisting)) return false;
  return OpenStream(&file);
}

bool PayloadArchive::Close() {
  const bool wasOpen = zip_ != nullptr;
  if (zip_) unzClose(zip_);
  zip_ = nullptr;
  stream_.Close();
  entries_.SetSize(0, true);
  index_.SetSize(0, true);
  return wasOpen;
}

bool PayloadArchive::LocateEntry(const NarrowChar* name, uint32_t* size, uint32_t* compressedSize,
                                 uint32_t* method) {
  if (!zip_ || !name) return false;
  const EntryPosition* entry = FindIndexed(name);
  if (!entry) return false;
  unz_file_pos position = {entry->positionInDirectory, entry->fileNumber};
  if (unzGoToFilePos(zip_, &position) != UNZ_OK) return false;
  unz_file_info info;
  if (unzGetCurrentFileInfo(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  *size = static_cast<uint32_t>(info.uncompressed_size);
  *compressedSize = static_cast<uint32_t>(info.compressed_size);
  *method = static_cast<uint32_t>(info.compression_method);
  return true;
}

bool PayloadArchive::LocateInPlace(const NarrowChar* name, EntryInPlace* entry) const {
  if (!zip_ || !name || !stream_.memory) return false;
  const EntryPosition* found = FindIndexed(name);
  return found && LocateEntryInPlace(stream_.memory, stream_.size,
                                     static_cast<uint32_t>(found->positionInDirectory), name,
                                     entry);
}

bool PayloadArchive::GetEntryInfo(const NarrowChar* name, ArchiveEntryInfo* info) {
  uint32_t size = 0, compressedSize = 0, method = 0;
  if (!info || !LocateEntry(name, &size, &compressedSize, &method)) return false;
  info->size = size;
  info->compressed = method != 0 ? 1 : 0;
  info->compressedSize = compressedSize;
  info->name.Assign(name);
  return true;
}

uint32_t PayloadArchive::ReadEntry(const NarrowChar* name, uint8_t** buffer) {
  if (!buffer) return 0;
  // An entry of a block in memory is read straight from it; any other through minizip.
  EntryInPlace entry;
  const bool inPlace = LocateInPlace(name, &entry);
  uint32_t size = entry.size, compressedSize = 0, method = 0;
  if (!inPlace && !LocateEntry(name, &size, &compressedSize, &method)) return 0;
  *buffer = nullptr;
  // unzReadCurrentFile counts in int; larger entries cannot be read in one call.
  if (size == 0 || size > INT_MAX) return 0;
  uint8_t* bytes = nullptr;
  uint32_t capacity = size;
  if (spare_ && spareCapacity_ >= size) {
    bytes = spare_;
    capacity = spareCapacity_;
    spare_ = nullptr;
  } else {
    bytes = static_cast<uint8_t*>(std::malloc(size));
  }
  if (!bytes) return 0;
  bool ok = inPlace && inflater_.Expand(entry, bytes);
  if (!inPlace && unzOpenCurrentFile(zip_) == UNZ_OK) {
    const int got = unzReadCurrentFile(zip_, bytes, size);
    // The close compares the CRC-32 of everything read with the stored one.
    const int closed = unzCloseCurrentFile(zip_);
    ok = got == static_cast<int>(size) && closed == UNZ_OK;
  }
  if (!ok) {
    KeepSpare(bytes, capacity);
    return 0;
  }
  lent_ = bytes;
  lentCapacity_ = capacity;
  *buffer = bytes;
  return size;
}

void PayloadArchive::FreeEntryBuffer(uint8_t* buffer) {
  if (!buffer) return;
  if (buffer != lent_) {
    std::free(buffer);
    return;
  }
  lent_ = nullptr;
  KeepSpare(buffer, lentCapacity_);
}

void PayloadArchive::KeepSpare(uint8_t* buffer, uint32_t capacity) {
  if (capacity > kLargestSpareBuffer || (spare_ && spareCapacity_ >= capacity)) {
    std::free(buffer);
    return;
  }
  std::free(spare_);
  spare_ = buffer;
  spareCapacity_ = capacity;
}

WideString* PayloadArchive::GetName(WideString* out) {
  if (!out) return out;
  if (!name_.IsNull())
    *out = name_;
  else if (stream_.IsOpen())
    *out = stream_.path;
  else
    out->Release();
  return out;
}

void PayloadArchive::SetName(const WideString& name) { name_ = name; }

uint32_t PayloadArchive::GetEntryCount() { return static_cast<uint32_t>(entries_.Count()); }

bool PayloadArchive::GetEntryInfoAt(uint32_t index, ArchiveEntryInfo* info) {
  if (index >= GetEntryCount()) return false;
  return GetEntryInfo(entries_[static_cast<int32_t>(index)].Data(), info);
}

uint32_t PayloadArchive::ReadEntryAt(uint32_t index, uint8_t** buffer) {
  if (index >= GetEntryCount()) return 0;
  return ReadEntry(entries_[static_cast<int32_t>(index)].Data(), buffer);
}
