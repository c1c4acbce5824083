// The removal plan: the file's bytes decoded, split into tokens and walked with recording
// effects. Checks the walk's promises: directories deepest first, each failure reported once.
#include "fuzz_input.h"
#include "recording_plan_effects.h"
#include "uninstall/plan_text.h"
#include "uninstall/tokenize.h"

namespace {

void Walk(const StringList& tokens, uint32_t salt) {
  PlanRecorder recorder;
  recorder.salt = salt;
  PlanOutcome outcome;
  RunPlanCommands(tokens, RecordingPlanEffects(&recorder), &outcome);
  int failed = 0;
  int32_t lastDepth = INT32_MAX;
  bool treesBegun = false;
  for (const PlanRecord& record : recorder.records) {
    if (record.result == kItemFailed) ++failed;
    if (record.command == "rd") {
      FuzzCheck(!treesBegun);
      const int32_t depth = PathDepth(record.item);
      FuzzCheck(depth <= lastDepth);
      lastDepth = depth;
    }
    if (record.command == "rmtree") treesBegun = true;
  }
  FuzzCheck(outcome.failed.Count() == failed);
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
  StringList tokens;
  const int32_t count = TokenizeText(text.Data(), u" \n\r", u"\"", &tokens);
  FuzzCheck(count == tokens.Count());
  Walk(tokens, size > 2 ? data[size - 1] : 0);

  StringList commandLine;
  TokenizeText(text.Data(), u" \t", u"\"'", &commandLine);
  Walk(commandLine, 1);
  FuzzCheck(TokenizeText(nullptr, u" ", u"\"", &commandLine) == 0 && commandLine.Count() == 0);
  return 0;
}
