// The payload checksum: CRC-32/MPEG-2 (generator 0x04C11DB7, most significant bit first, no
// reflection, no final XOR). Plain C++17; shared by the programs and mkinstaller.
#pragma once

#include <cstdint>

// Callers start the register at this value and compare it with the stored checksum afterwards.
constexpr uint32_t kPayloadChecksumStart = 0xFFFFFFFFu;

// Updates *reg with count bytes by the fastest form this processor runs: carry-less multiply
// folding where PayloadChecksumFoldingAvailable, else sixteen bytes per table step. Every form
// leaves the same register as the bytewise one.
void PayloadChecksum(uint32_t* reg, const uint8_t* bytes, uint32_t count);

// The same update one byte at a time through the single 256-entry table: the reference form.
void PayloadChecksumBytewise(uint32_t* reg, const uint8_t* bytes, uint32_t count);

// Sixteen bytes per step through sixteen tables: portable, and the fallback of the folding form.
void PayloadChecksumSliced(uint32_t* reg, const uint8_t* bytes, uint32_t count);

// True when this is an x86 build by GCC or Clang and the processor reports, through CPUID leaf 1,
// FXSAVE, SSE2, SSSE3 and PCLMULQDQ. No processor bit tells whether the system saves the SSE
// registers (CR4.OSFXSR cannot be read outside the kernel); the programs' oldest systems,
// Windows 98 SE and Windows 2000, both set it and save the registers on a processor with FXSAVE.
bool PayloadChecksumFoldingAvailable();

// The folding over blocks (at least 4) of 16 bytes whose bits are each taken in reverse order.
// With the register bit-reversed before and after, this is the update of the reflected CRC-32
// of ZIP entries (generator 0xEDB88320, least significant bit first): the same register read
// backwards. Returns false, with *reg untouched, where folding is not available.
bool PayloadChecksumFoldReversedBits(uint32_t* reg, const uint8_t* bytes, uint32_t blocks);

// Folds sixteen bytes at a time by carry-less multiplication (PCLMULQDQ) with four blocks in
// flight; lengths under 64 bytes and the last bytes past a multiple of 16 take the sliced form,
// as does everything when folding is not available.
void PayloadChecksumFolded(uint32_t* reg, const uint8_t* bytes, uint32_t count);
