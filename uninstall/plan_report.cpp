#include "uninstall/plan_report.h"

WideString PlanReportText(const PlanOutcome& outcome) {
  const int32_t failed = outcome.failed.Count();
  if (failed == 0) return WideString(u"Uninstall successful.");
  WideString text;
  if (failed == 1)
    text.Assign(u"The uninstall has finished, but 1 item could not be removed:\n");
  else
    text.Format(u"The uninstall has finished, but %d items could not be removed:\n", failed);
  const int32_t named = failed < kReportedItems ? failed : kReportedItems;
  for (int32_t i = 0; i < named; ++i) text.AppendFormat(u"\n%s", outcome.failed[i].Data());
  if (failed > named) text.AppendFormat(u"\n... and %d more.", failed - named);
  return text;
}
