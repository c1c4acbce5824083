#include "installer/progress_filter.h"

bool ProgressWorthShowing(ProgressFilter* filter, double value, uint32_t now) {
  const double last = filter->lastShown;
  const bool first = last < 0;
  const bool show = first || value >= 1.0 || value < last ||
                    (value >= last + kProgressStep && now - filter->shownAt >= kProgressInterval);
  if (show) {
    filter->lastShown = value;
    filter->shownAt = now;
  }
  return show;
}
