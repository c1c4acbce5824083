// Unpredictable bytes, for names that nobody may guess in advance.
#pragma once

#include <cstdint>

// Fills bytes[0, count) from the system's generator: RtlGenRandom (advapi32's
// "SystemFunction036", Windows XP on) or else CryptGenRandom, both found at run time. Where
// neither is there (Windows 98 without the crypto provider), the bytes come from a strong mix
// of a counter, the time, the tick and performance counters, the process and thread ids.
// Returns true when the system's generator filled them.
bool FillRandomBytes(uint8_t* bytes, uint32_t count);
