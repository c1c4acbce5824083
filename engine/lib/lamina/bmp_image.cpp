#include "engine/lib/lamina/bmp_image.h"

#include <cstring>
#include <new>

namespace {

uint32_t Read32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint32_t kFileHeader = 14;

}  // namespace

bool IsUsableBmp(const uint8_t* bytes, uint32_t size) {
  if (!bytes || size < kFileHeader + 40 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t pixelOffset = Read32(bytes + 10);
  const uint8_t* info = bytes + kFileHeader;
  const uint32_t headerSize = Read32(info);
  if (headerSize < 40 || headerSize > size - kFileHeader) return false;
  const int32_t width = static_cast<int32_t>(Read32(info + 4));
  const int32_t height = static_cast<int32_t>(Read32(info + 8));
  const uint16_t bits = Read16(info + 14);
  const uint32_t compression = Read32(info + 16);
  uint32_t colours = Read32(info + 32);
  if (width <= 0 || width > 8192 || height == 0 || height < -8192 || height > 8192) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (compression != BI_RGB && compression != BI_BITFIELDS) return false;
  if (bits <= 8 && colours == 0) colours = 1u << bits;
  if (colours > 256) return false;
  uint64_t tableEnd = kFileHeader + static_cast<uint64_t>(headerSize) + 4ull * colours;
  if (compression == BI_BITFIELDS && headerSize == 40) tableEnd += 12;
  const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
  return pixelOffset >= tableEnd && pixelOffset <= size && stride * rows <= size - pixelOffset;
}

HBITMAP CreateBitmapFromBmp(const uint8_t* bytes, uint32_t size) {
  if (!IsUsableBmp(bytes, size)) return nullptr;
  // The headers are copied so that they are suitably aligned for the system.
  const uint32_t pixelOffset = Read32(bytes + 10);
  const uint32_t infoBytes = pixelOffset - kFileHeader;
  uint8_t* info = new (std::nothrow) uint8_t[infoBytes];
  if (!info) return nullptr;
  std::memcpy(info, bytes + kFileHeader, infoBytes);
  // A DIB section keeps the file's own pixel format, whatever the display's depth.
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  if (bitmap && bits) {
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(info);
    const uint32_t stride = ((static_cast<uint32_t>(header->biWidth) * header->biBitCount + 31) / 32) * 4;
    const uint32_t rows = static_cast<uint32_t>(header->biHeight < 0 ? -header->biHeight : header->biHeight);
    std::memcpy(bits, bytes + pixelOffset, static_cast<size_t>(stride) * rows);
    GdiFlush();
  }
  delete[] info;
  return bitmap;
}
