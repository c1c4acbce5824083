// The one stream type: a view of an open file or of a block of memory. The engine links the same
// code and receives streams by address, so the field order and the standard layout are fixed.
#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/strings.h"

// One open file shared by several streams; closed when the count reaches 0.
struct SharedHandle {
  int32_t references;
  void* handle;
};

// A whole file content in one heap block: the count, the length, then the bytes.
struct ImageBuffer {
  int32_t references;
  uint32_t length;
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this) + sizeof(ImageBuffer); }
};
static_assert(sizeof(ImageBuffer) == 8, "the bytes follow the 8-byte header");

// Enlarges a memory block so that it holds at least required bytes; may move it and update
// *block. Returns true when *block now holds at least required bytes.
typedef bool (*StreamGrowth)(uint8_t** block, uint32_t size, uint32_t required);

// Mode flags of FileStream::Open.
enum : uint8_t {
  kStreamRead = 0x01,            // GENERIC_READ
  kStreamWrite = 0x02,           // GENERIC_WRITE; without it the stream is read-only
  kStreamShareRead = 0x04,       // FILE_SHARE_READ
  kStreamShareWrite = 0x08,      // FILE_SHARE_WRITE
  kStreamCreateNew = 0x00,       // disposition (mask 0x30): fail if the file exists
  kStreamCreateAlways = 0x10,    // create, replacing an existing file
  kStreamOpenExisting = 0x20,    // existing file only
  kStreamOpenAlways = 0x30,      // open, creating the file if missing
  kStreamDispositionMask = 0x30,
  kStreamRandomAccess = 0x40,    // FILE_FLAG_RANDOM_ACCESS
  kStreamSequential = 0x80,      // FILE_FLAG_SEQUENTIAL_SCAN, only when 0x40 is clear
};

// Seek origins.
enum : int {
  kSeekStart = 0,
  kSeekEnd = 1,
  kSeekCurrent = 2,
};

// Open when it has a handle record (file mode) or a memory block (memory mode). Not copyable:
// a second view is made with ShareFrom. Belongs to one thread at a time.
struct FileStream {
  SharedHandle* handleRecord = nullptr;  // file mode: the open file
  WideString path;                       // file mode: the path opened; memory mode: a name
  uint8_t* memory = nullptr;             // memory mode: the first byte of the block
  ImageBuffer* image = nullptr;          // the whole content once mapped
  uint32_t size = 0;                     // memory mode: the block's length
  uint32_t position = 0;                 // memory mode: the current offset
  uint8_t readOnly = 0;                  // 1 without write access or when set up read-only
  StreamGrowth growth = nullptr;         // memory mode: enlarges the block for a write

  FileStream() = default;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  // Closes the stream and releases the path.
  ~FileStream() { Close(); }

  // Closes, then opens the file with the mode flags (wide or narrow system call by platform).
  // Returns true when open; on failure the stream is closed and has no path.
  bool Open(const WideString& filePath, uint8_t mode);
  // The same through the narrow system call; the path is stored converted to wide.
  bool Open(const NarrowString& filePath, uint8_t mode);
  // Closes, then views block[0, length) at position 0 (name may be null). The block is not
  // copied and not freed by the stream. Returns true when block is not null.
  bool OpenMemory(uint8_t* block, uint32_t length, bool writable, const WideChar* name,
                  StreamGrowth grow);
  // Closes, then becomes a second view of other when it is open (same file and file position,
  // or same block with a position of its own); the growth function is not shared.
  void ShareFrom(const FileStream& other);

  // Returns true on success with *count (may be null) set to the bytes read; on failure *count
  // is untouched. Memory mode fails at or past the end and for a count of 0.
  bool Read(void* destination, uint32_t length, uint32_t* count);
  // Returns true on success with *count (may be null) set to the bytes written; on failure
  // *count is untouched. Memory mode without growth function cuts the write at the block's end.
  bool Write(const void* source, uint32_t length, uint32_t* count);
  // Returns the new position; file mode -1 when there is no file or the move fails. Memory mode
  // counts origin 1 from the end of the block and moves to 0 for an unknown origin.
  int32_t Seek(int32_t offset, int origin);
  // Returns the bytes between the position and the end (0 when closed or past the end).
  uint32_t Remaining();
  // Returns true with *length set to the content size; on failure false and *length = 0.
  bool Size(uint32_t* length);
  // Returns true with the whole content in memory (read once from the start of the file and
  // kept for every stream that shares it); on failure the outputs are untouched.
  bool MapContent(const uint8_t** content, uint32_t* length);
  // File mode: drops this stream's reference to its mapped content.
  void UnmapContent();
  // Returns true when the system wrote the file's buffers to disk; memory mode true, closed false.
  bool Flush();
  // Drops the file, the block reference and the mapped content and releases the path.
  // Returns true when a file or a block was open.
  bool Close();

  bool IsOpen() const { return handleRecord != nullptr || memory != nullptr; }
};
static_assert(std::is_standard_layout<FileStream>::value, "the engine receives streams by address");

// Makes file writes fail as on a full disk once limit more bytes have been written by this
// process's streams: a write that does not fit writes the part that fits and fails with
// ERROR_DISK_FULL. A negative limit (the default) writes without limit. For tests of what a full
// disk leaves behind; set it while no other thread writes.
void SetFileWriteLimit(int64_t limit);
