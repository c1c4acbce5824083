// The message that ends the executing run: success, or the items that could not be removed.
// Plain C++17.
#pragma once

#include "foundation/strings.h"
#include "uninstall/plan_commands.h"

// The caption of the closing message, whatever its text.
constexpr const WideChar* kPlanReportCaption = u"Complete";
// How many failed items the message names before it only counts the rest.
constexpr int32_t kReportedItems = 5;

// Returns "Uninstall successful." when nothing failed; otherwise a text that says the uninstall
// finished, how many items could not be removed, names the first kReportedItems of them, one a
// line, and counts the others.
WideString PlanReportText(const PlanOutcome& outcome);
