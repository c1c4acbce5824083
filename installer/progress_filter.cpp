#include "installer/progress_filter.h"

bool ProgressWorthShowing(ProgressFilter* filter, double value) {
  const double last = filter->lastShown;
  const bool show = value >= 1.0 || value < last || value >= last + kProgressStep;
  if (show) filter->lastShown = value;
  return show;
}
