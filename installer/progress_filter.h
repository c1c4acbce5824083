// Which progress values are worth a script run in the install window. The executor reports
// after every element of a list; a bar only shows steps of about a percent, and each delivery
// is a script run queued on the window's thread, so values closer than that to the last one
// shown are passed over. The end of a list (1.0) and the start of the next one always go
// through, so the window sees every list finish.
#pragma once

// Values closer than this to the last one shown are passed over.
constexpr double kProgressStep = 0.01;

struct ProgressFilter {
  double lastShown = -1;  // below every value: nothing shown yet
};

// True when value is to be delivered, and then it becomes the last one shown: the first value,
// 1.0 or more, a value below the last one shown (a new list), or one at least kProgressStep
// above it.
bool ProgressWorthShowing(ProgressFilter* filter, double value);
