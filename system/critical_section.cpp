#include "system/critical_section.h"

#include <windows.h>

static_assert(sizeof(CRITICAL_SECTION) <= 48, "storage too small for CRITICAL_SECTION");

static CRITICAL_SECTION* Section(unsigned char* storage) {
  return reinterpret_cast<CRITICAL_SECTION*>(storage);
}

CriticalSection::CriticalSection() { InitializeCriticalSection(Section(storage_)); }

CriticalSection::~CriticalSection() { DeleteCriticalSection(Section(storage_)); }

void CriticalSection::Enter() { EnterCriticalSection(Section(storage_)); }

void CriticalSection::Leave() { LeaveCriticalSection(Section(storage_)); }
