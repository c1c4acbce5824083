#include "system/file_operations.h"
#include "uninstall/plan_file.h"

#include <cstdint>

#include "system/file_replace.h"
#include "system/file_stream.h"

namespace {

constexpr uint8_t kPlanWriteMode = kStreamRead | kStreamWrite | kStreamCreateAlways;
// Characters encoded per write.
constexpr uint32_t kChunkCharacters = 2048;

bool WriteAll(FileStream* file, const uint8_t* bytes, uint32_t length) {
  uint32_t written = 0;
  return file->Write(bytes, length, &written) && written == length;
}

// The byte order is spelled out rather than taken from memory, so the file is the same on any
// machine the writer is built for.
bool WriteText(FileStream* file, const WideString& text) {
  uint8_t chunk[kChunkCharacters * 2];
  const WideChar* chars = text.Data();
  const uint32_t length = text.Length();
  for (uint32_t start = 0; start < length; start += kChunkCharacters) {
    const uint32_t count = length - start < kChunkCharacters ? length - start : kChunkCharacters;
    for (uint32_t i = 0; i < count; ++i) {
      const uint16_t c = static_cast<uint16_t>(chars[start + i]);
      chunk[2 * i] = static_cast<uint8_t>(c & 0xFF);
      chunk[2 * i + 1] = static_cast<uint8_t>(c >> 8);
    }
    if (!WriteAll(file, chunk, count * 2)) return false;
  }
  return true;
}

}  // namespace

bool AppendToPlanFile(const WideString& path, const WideString& text) {
  if (path.Length() == 0) return false;
  FileStream file;
  if (!file.Open(path, kStreamRead | kStreamWrite | kStreamOpenExisting)) return false;
  return file.Seek(0, kSeekEnd) >= 0 && WriteText(&file, text) && file.Flush();
}

bool WritePlanFile(const WideString& path, const WideString& text) {
  if (path.Length() == 0) return false;
  FileStream file;
  if (!file.Open(path, kPlanWriteMode)) return false;
  static const uint8_t kByteOrderMark[2] = {0xFF, 0xFE};
  const bool written = WriteAll(&file, kByteOrderMark, 2) && WriteText(&file, text) && file.Flush();
  file.Close();
  if (!written) DeleteOneFile(path);
  return written;
}
