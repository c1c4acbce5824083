// The installer's archive over its ZIP payload: lists the file entries once when opened, tells
// their sizes and reads an entry whole into memory, straight from the block when the stream is
// one in memory (entry_in_place.h), else through minizip's unzip interface. It is
// the engine's archive interface, so the engine loads markup and images straight from the
// payload.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"
#include "installer/entry_in_place.h"
#include "runtime/engine_interfaces.h"
#include "runtime/single_interface_object.h"
#include "system/file_stream.h"

// Not thread-safe: listing and reading move the zip handle's current entry. The reference
// count changes by interlocked operations; the last Release closes and destroys the object.
// Query answers kArchiveInterface only (kNoInterface otherwise, also for a null out).
class PayloadArchive final : public SingleInterfaceObject<IArchive> {
 public:
  PayloadArchive() : SingleInterfaceObject<IArchive>(kArchiveInterface, kNoInterface) {}
  PayloadArchive(const PayloadArchive&) = delete;
  PayloadArchive& operator=(const PayloadArchive&) = delete;

  bool GetEntryInfo(const NarrowChar* name, ArchiveEntryInfo* info) override;
  uint32_t ReadEntry(const NarrowChar* name, uint8_t** buffer) override;
  void FreeEntryBuffer(uint8_t* buffer) override;
  WideString* GetName(WideString* out) override;
  void SetName(const WideString& name) override;
  bool OpenStream(FileStream* stream) override;
  bool OpenFile(const WideChar* path) override;
  bool OpenFile(const NarrowChar* path) override;
  bool Close() override;
  uint32_t GetEntryCount() override;
  bool GetEntryInfoAt(uint32_t index, ArchiveEntryInfo* info) override;
  uint32_t ReadEntryAt(uint32_t index, uint8_t** buffer) override;

  // Where the named entry's data lies, for a reader on another thread (entry_read_ahead.h):
  // true with *entry when the stream is one in memory and the entry is one for the in-place
  // reader; false otherwise. Reads only what the open set up, so it may run beside the other
  // calls while the archive stays open.
  bool LocateInPlace(const NarrowChar* name, EntryInPlace* entry) const;

 private:
  ~PayloadArchive() override;
  // Makes the named entry the current one and reads its sizes and method. Returns true when it
  // exists; *size, *compressedSize and *method are untouched on false.
  bool LocateEntry(const NarrowChar* name, uint32_t* size, uint32_t* compressedSize,
                   uint32_t* method);
  // Fills the entry list and the lookup index by walking the central directory. Returns false when an entry's
  // information cannot be read (the list then holds what was read so far).
  bool ListEntries();

  // Where an entry's central-directory record is, by the name a lookup would match.
  struct EntryPosition {
    NarrowString name;
    unsigned long positionInDirectory;
    unsigned long fileNumber;
  };
  // The first record of every name that a lookup can find, sorted by name (equal names keep
  // directory order), so a lookup costs a search instead of a walk over the whole directory.
  bool IndexEntry(const NarrowChar* name, uint32_t length);
  const EntryPosition* FindIndexed(const NarrowChar* name) const;

  // The buffer of the entry last read, and one given back to be read into again: placing
  // thousands of files then allocates (and the system maps and zeroes) no memory per file.
  // Keeps buffer (of capacity bytes) as the spare when it is the larger, else frees it.
  void KeepSpare(uint8_t* buffer, uint32_t capacity);

  uint8_t* lent_ = nullptr;
  uint32_t lentCapacity_ = 0;
  uint8_t* spare_ = nullptr;
  uint32_t spareCapacity_ = 0;

  void* zip_ = nullptr;        // minizip unzFile; null while closed
  NarrowStringList entries_;   // file entries in central-directory order, directories left out
  DynArray<EntryPosition, 10> index_;
  FileStream stream_;          // the archive's own view of the stream it reads from
  EntryInflater inflater_;     // for entries read straight from a memory block
  WideString name_;            // given by SetName; survives Close
};

// Returns a new closed archive with a reference count of 0 (the caller adds the first
// reference), or null when memory runs out.
PayloadArchive* CreatePayloadArchive();
