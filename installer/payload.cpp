#include "installer/payload.h"

#include <new>

#include "installer/payload_archive.h"
#include "runtime/held.h"
#include "system/file_stream.h"
#include "system/module_image.h"

namespace {

// The stream and the archive read the image's bytes in place, so the image outlives both.
ModuleImage* gModuleImage = nullptr;
FileStream* gPayloadStream = nullptr;
PayloadArchive* gPayloadArchive = nullptr;

// Opens the read-only, nameless payload stream over the verified bytes and the archive over it.
void OpenPayload(const uint8_t* payload, uint32_t size) {
  gPayloadStream = new (std::nothrow) FileStream();
  if (!gPayloadStream) return;
  // The stream is read-only; the cast only fits the shared stream layout.
  if (!gPayloadStream->OpenMemory(const_cast<uint8_t*>(payload), size, false, nullptr, nullptr)) {
    delete gPayloadStream;
    gPayloadStream = nullptr;
    return;
  }
  PayloadArchive* created = CreatePayloadArchive();
  if (!created) return;
  created->AddReference();
  Held<PayloadArchive> archive(created);
  if (archive->OpenStream(gPayloadStream)) gPayloadArchive = archive.Take();
}

// Loads the image with load (0 on success) once and opens the payload found in it.
template <typename Load> bool AcceptPayloadWith(Load load) {
  if (!gModuleImage) {
    gModuleImage = new (std::nothrow) ModuleImage();
    if (!gModuleImage) return false;
    const uint8_t* payload = nullptr;
    uint32_t size = 0;
    if (load(gModuleImage) == 0 && LocatePayload(gModuleImage, &payload, &size) == 0)
      OpenPayload(payload, size);
  }
  return gModuleImage && gPayloadStream && gPayloadArchive;
}

}  // namespace

bool AcceptPayload() { return AcceptPayloadWith(LoadModuleImage); }

bool AcceptPayloadFile(const WideString& path) {
  return AcceptPayloadWith([&path](ModuleImage* image) { return LoadFileImage(image, path); });
}

void ReleasePayload() {
  if (gPayloadArchive) {
    gPayloadArchive->Release();
    gPayloadArchive = nullptr;
  }
  if (gPayloadStream) {
    gPayloadStream->Close();
    delete gPayloadStream;
    gPayloadStream = nullptr;
  }
  if (gModuleImage) {
    UnloadModuleImage(gModuleImage);
    delete gModuleImage;
    gModuleImage = nullptr;
  }
}

IArchive* PayloadArchiveInstance() { return gPayloadArchive; }

const PayloadArchive* PayloadArchiveBehind(const IArchive* archive) {
  return archive && gPayloadArchive && archive == static_cast<const IArchive*>(gPayloadArchive)
             ? gPayloadArchive
             : nullptr;
}
