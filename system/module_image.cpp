#include "system/module_image.h"

#include <windows.h>

#include "foundation/payload_trailer.h"

namespace {

// Own executable: read, shared for reading, existing file only, sequential-access hint.
constexpr uint8_t kImageMode = kStreamRead | kStreamShareRead | kStreamOpenExisting | kStreamSequential;
constexpr DWORD kModulePathChars = 261;

template <typename PathString> int LoadImageFrom(ModuleImage* image, const PathString& path) {
  UnloadModuleImage(image);
  if (!image->stream.Open(path, kImageMode)) return -2;
  const uint8_t* content = nullptr;
  uint32_t length = 0;
  if (!image->stream.MapContent(&content, &length)) {
    image->stream.Close();
    return -5;
  }
  image->content = content;
  image->length = length;
  return 0;
}

}  // namespace

static_assert(kImageMode == 0xA5, "the executable's open mode");

int LoadModuleImage(ModuleImage* image) {
  NarrowString path;
  char* buffer = path.PrepareBuffer(kModulePathChars);
  if (!buffer) return -1;
  const DWORD got = GetModuleFileNameA(nullptr, buffer, kModulePathChars);
  // A path that filled the whole buffer was cut short: it is not the executable's path.
  if (got == 0 || got >= kModulePathChars) return -1;
  return LoadImageFrom(image, path.Mid(0, static_cast<int>(got)));
}

int LoadFileImage(ModuleImage* image, const WideString& path) {
  return LoadImageFrom(image, path);
}

int LocatePayload(const ModuleImage* image, const uint8_t** payload, uint32_t* size) {
  if (!image->content) return -6;
  return LocatePayloadInBuffer(image->content, image->length, payload, size);
}

int UnloadModuleImage(ModuleImage* image) {
  if (!image->content) return -3;
  image->stream.UnmapContent();
  image->stream.Close();
  image->content = nullptr;
  image->length = 0;
  return 0;
}
