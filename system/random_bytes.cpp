#include "system/random_bytes.h"

#include <windows.h>

#include <atomic>

#include "system/library.h"

namespace {

typedef BOOLEAN(WINAPI* GenRandom)(PVOID, ULONG);
typedef BOOL(WINAPI* AcquireContext)(ULONG_PTR*, LPCSTR, LPCSTR, DWORD, DWORD);
typedef BOOL(WINAPI* GenerateRandom)(ULONG_PTR, DWORD, BYTE*);
typedef BOOL(WINAPI* ReleaseContext)(ULONG_PTR, DWORD);

constexpr DWORD kProviderRsaFull = 1;            // PROV_RSA_FULL
constexpr DWORD kVerifyContext = 0xF0000000;     // CRYPT_VERIFYCONTEXT

bool FromCryptoProvider(uint8_t* bytes, uint32_t count) {
  const AcquireContext acquire = reinterpret_cast<AcquireContext>(
      FindLoadedSystemExport("advapi32.dll", "CryptAcquireContextA"));
  const GenerateRandom generate = reinterpret_cast<GenerateRandom>(
      FindLoadedSystemExport("advapi32.dll", "CryptGenRandom"));
  const ReleaseContext release = reinterpret_cast<ReleaseContext>(
      FindLoadedSystemExport("advapi32.dll", "CryptReleaseContext"));
  if (!acquire || !generate || !release) return false;
  ULONG_PTR provider = 0;
  if (!acquire(&provider, nullptr, nullptr, kProviderRsaFull, kVerifyContext)) return false;
  const bool filled = generate(provider, count, bytes) != 0;
  release(provider, 0);
  return filled;
}

// splitmix64's finaliser: every input bit reaches every output bit.
uint64_t Mix(uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

void FromMixedState(uint8_t* bytes, uint32_t count) {
  static std::atomic<uint32_t> calls{0};
  LARGE_INTEGER performance = {};
  QueryPerformanceCounter(&performance);
  FILETIME now = {};
  GetSystemTimeAsFileTime(&now);
  uint64_t state = Mix(calls.fetch_add(1) ^ (uint64_t(GetCurrentProcessId()) << 32));
  state = Mix(state ^ static_cast<uint64_t>(performance.QuadPart));
  state = Mix(state ^ ((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime));
  state = Mix(state ^ (uint64_t(GetTickCount()) << 32) ^ GetCurrentThreadId());
  state = Mix(state ^ reinterpret_cast<uintptr_t>(&state));
  for (uint32_t i = 0; i < count; ++i) {
    if (i % 8 == 0) state = Mix(state);
    bytes[i] = static_cast<uint8_t>(state >> (8 * (i % 8)));
  }
}

}  // namespace

bool FillRandomBytes(uint8_t* bytes, uint32_t count) {
  if (!bytes || count == 0) return false;
  const GenRandom generate =
      reinterpret_cast<GenRandom>(FindLoadedSystemExport("advapi32.dll", "SystemFunction036"));
  if (generate && generate(bytes, count)) return true;
  if (FromCryptoProvider(bytes, count)) return true;
  FromMixedState(bytes, count);
  return false;
}
