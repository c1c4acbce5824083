// The process-wide record of the system's version. Each program fills it once, first thing at
// start-up, before any other thread runs; afterwards it is only read.
#pragma once

#include <cstdint>

// Platform identifiers of the version query.
enum : uint32_t {
  kPlatform9x = 1,  // the Windows 9x family
  kPlatformNt = 2,  // the NT family
};

struct VersionRecord {
  bool queried = false;     // the version query succeeded; the numbers are 0 otherwise
  uint32_t platformId = 0;  // kPlatform9x or kPlatformNt
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
};

// Asks the system for its version and stores the answer in the process-wide record. Returns the
// record's queried flag; on failure the record holds only zeros and queried false.
bool FillProcessVersion();

// The process-wide record: all zero (queried false) until FillProcessVersion has run.
const VersionRecord& ProcessVersion();

// Replaces the process-wide record. Tests use it to stand in for a failed query.
void SetProcessVersion(const VersionRecord& record);
