// A library that fixture_needs_dependency imports from; it is kept out of every search path so
// that loading the importer fails for the missing dependency, not for a missing file.
#include <cstdint>

extern "C" __declspec(dllexport) int32_t FixtureDependencyValue() { return 1; }
