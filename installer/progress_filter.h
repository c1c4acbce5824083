// Which progress values are worth a script run in the install window. The executor reports
// after every element of a list; a bar only shows steps of about a percent, and each delivery
// is a script run queued on the window's thread, whose run and repaint compete with the install
// itself, so a value is delivered only a step above the last one shown and a moment after it.
// The end of a list (1.0) and the start of the next one always go through, so the window sees
// every list finish.
#pragma once

#include <cstdint>

// Values closer than this to the last one shown are passed over.
constexpr double kProgressStep = 0.01;
// And so are values sooner than this many milliseconds after the last one shown.
constexpr uint32_t kProgressInterval = 30;

struct ProgressFilter {
  double lastShown = -1;  // below every value: nothing shown yet
  uint32_t shownAt = 0;   // when it was shown (milliseconds of the system's clock)
};

// True when value, reported at now (milliseconds of the system's clock), is to be delivered;
// it then becomes the last one shown. Delivered: the first value, 1.0 or more, a value below
// the last one shown (a new list), or one at least kProgressStep above it and at least
// kProgressInterval after it.
bool ProgressWorthShowing(ProgressFilter* filter, double value, uint32_t now);
