// The payload checksum: CRC-32/MPEG-2 (generator 0x04C11DB7, most significant bit first, no
// reflection, no final XOR). Plain C++17; shared by the programs and mkinstaller.
#pragma once

#include <cstdint>

// Callers start the register at this value and compare it with the stored checksum afterwards.
constexpr uint32_t kPayloadChecksumStart = 0xFFFFFFFFu;

// Updates *reg with count bytes (eight bytes per step; the same register as the bytewise form).
void PayloadChecksum(uint32_t* reg, const uint8_t* bytes, uint32_t count);

// The same update one byte at a time through the single 256-entry table: the reference form.
void PayloadChecksumBytewise(uint32_t* reg, const uint8_t* bytes, uint32_t count);
