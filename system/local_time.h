// The local date and time of the machine, for the support log's time stamps and the install
// date that configurations write into the registry.
#pragma once

#include <cstdint>

struct LocalTime {
  uint16_t year = 0;
  uint16_t month = 0;   // 1 to 12
  uint16_t day = 0;     // 1 to 31
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t millisecond = 0;
};

// Returns the local time now.
LocalTime ReadLocalTime();

// Milliseconds since the system started, wrapping after 49.7 days: for spacing events in time.
uint32_t MillisecondsSinceStart();
