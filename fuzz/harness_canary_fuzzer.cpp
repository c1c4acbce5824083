// A target that fails on purpose for one input, "canary": make fuzz runs it first, from that
// input, and stops unless the harness counts the failure, so that a harness which would miss a
// crash can never report a clean run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 6 && std::memcmp(data, "canary", 6) == 0) std::abort();
  return 0;
}
