// The removal plan: the file's bytes decoded, walked line by line with recording effects, and
// split into tokens as a command line. Checks the walk's promises: directories deepest first
// (before the trees, and again for those kept after them), each failure and each unreadable
// line reported once.
#include "fuzz_input.h"
#include "recording_plan_effects.h"
#include "uninstall/plan_text.h"
#include "uninstall/tokenize.h"

namespace {

void Walk(const WideString& text, uint32_t salt) {
  PlanRecorder recorder;
  recorder.salt = salt;
  PlanOutcome outcome;
  RunPlanCommands(text, RecordingPlanEffects(&recorder), &outcome);
  int failed = 0;
  int32_t lastDepth = INT32_MAX;
  bool treesBegun = false;
  bool retried = false;
  for (const PlanRecord& record : recorder.records) {
    // A directory that is not empty stays by design and counts as no failure.
    if (record.result < 0 && record.command != "rd") ++failed;
    if (record.command == "rd") {
      if (treesBegun && !retried) {
        retried = true;
        lastDepth = INT32_MAX;
      }
      const int32_t depth = PathDepth(record.item);
      FuzzCheck(depth <= lastDepth);
      lastDepth = depth;
    }
    if (record.command == "rmtree") FuzzCheck(!retried);
    if (record.command == "rmtree") treesBegun = true;
  }
  FuzzCheck(outcome.failed.Count() == failed + outcome.unreadable.Count());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x1000000) return 0;
  WideString text(u"untouched");
  const bool decoded = DecodePlanText(data, static_cast<uint32_t>(size), &text);
  if (!decoded) {
    FuzzCheck(text.Equals(WideString(u"untouched")));
    // Not a plan file: the bytes as a command line instead.
    text = WideOf(std::string(reinterpret_cast<const char*>(data), size));
  } else {
    FuzzCheck(!text.IsNull() && text.Length() == (size - 2) / 2);
  }
  Walk(text, size > 2 ? data[size - 1] : 0);

  StringList tokens;
  const int32_t count = TokenizeText(text.Data(), u" \t", u"\"'", &tokens);
  FuzzCheck(count == tokens.Count());
  StringList commandLine;
  FuzzCheck(TokenizeText(nullptr, u" ", u"\"", &commandLine) == 0 && commandLine.Count() == 0);
  return 0;
}
