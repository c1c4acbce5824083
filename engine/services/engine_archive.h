// The engine archive object: the archive interface over the engine's own format, read from a
// memory stream or a file. The whole archive is mapped once when it opens; entries are checked
// against their checksums when they are read.
#pragma once

#include "engine/services/engine_archive_format.h"
#include "runtime/engine_interfaces.h"
#include "runtime/single_interface_object.h"
#include "system/file_stream.h"

class EngineArchiveObject final : public SingleInterfaceObject<IArchive> {
 public:
  EngineArchiveObject() : SingleInterfaceObject(kArchiveInterface) {}
  ~EngineArchiveObject() { Close(); }
  EngineArchiveObject(const EngineArchiveObject&) = delete;
  EngineArchiveObject& operator=(const EngineArchiveObject&) = delete;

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

 private:
  // Returns the index of name, or -1 when nothing is open or no entry has that name.
  int32_t IndexOf(const NarrowChar* name) const;
  bool InfoAt(uint32_t index, const NarrowChar* askedName, ArchiveEntryInfo* info);
  uint32_t ReadAt(uint32_t index, uint8_t** buffer);

  FileStream stream_;
  EngineArchiveView view_;
  WideString name_;
};
