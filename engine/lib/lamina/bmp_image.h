// BMP images of markup: checked once when the markup loads, turned into bitmaps per window.
#pragma once

#include <windows.h>

#include <cstdint>

// True when bytes[0, size) is a BMP file whose headers, colour table and pixels all lie
// inside it (uncompressed or bit fields, 1 to 32 bits per pixel).
bool IsUsableBmp(const uint8_t* bytes, uint32_t size);
// A device-dependent bitmap of a usable BMP; null when it is not usable or the system refuses.
HBITMAP CreateBitmapFromBmp(const uint8_t* bytes, uint32_t size);
