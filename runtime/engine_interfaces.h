// The interfaces through which both programs and the engine talk. Every object is reference
// counted and every interface starts with query, add reference and release. The declarations
// are platform-neutral (no system headers), so portable code can use them too.
//
// Strings cross the boundary as WideString/NarrowString records. A string buffer carries the
// allocator of the module that made it: a string that an engine library filled in must be
// released before that library is unloaded (the programs release engine-made strings before
// they unbind the runtime).
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// The same layout as the system's GUID.
struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};

inline bool operator==(const Guid& a, const Guid& b) {
  if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.data4[i] != b.data4[i]) return false;
  return true;
}
inline bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }

// Result for an interface an object does not offer.
constexpr int32_t kNoInterface = -15;

struct IObject {
  // 0 and an added reference in *out, or kNoInterface with *out null.
  virtual int32_t Query(const Guid& iid, void** out) = 0;
  virtual uint32_t AddReference() = 0;
  virtual uint32_t Release() = 0;
};

// The runtime's factory export "OCreateInstance": 0 and an object with one reference in *out;
// non-zero and *out null when nobody serves the class or the interface.
typedef int32_t (*CreateInstanceFunction)(const Guid* classId, const Guid* iid, void** out,
                                          IObject* outer);
// The optional export "DLLAttach": called with 1 after loading (0 = the library refuses) and
// with -1 before unloading.
typedef int32_t (*AttachFunction)(int32_t reason);

// ---- runtime ----
constexpr Guid kRuntimeClass = {0x50145CDE, 0xCEA8, 0x4041, {0xB0, 0x7E, 0x33, 0x7F, 0xAF, 0x51, 0x1B, 0xFC}};
constexpr Guid kRuntimeInterface = {0xF316B898, 0x717E, 0x451E, {0x85, 0x18, 0x79, 0x71, 0x41, 0x10, 0xB0, 0x0F}};

struct IRuntime : IObject {
  // Where the runtime keeps its library configuration; 0 on success.
  virtual int32_t SetConfigurationDirectory(const WideChar* directory) = 0;
  // 1 when the runtime must be shut down later, 0 when not, negative on failure.
  virtual int32_t Initialise() = 0;
  virtual int32_t Shutdown() = 0;
  // Registers (doRegister non-zero) or unregisters a component library. mode 0: into the
  // runtime's own configuration; mode 2: into directory's configuration (or, without one, the
  // shared runtime's). 0 on success, non-zero when refused.
  virtual int32_t RegisterComponent(int32_t doRegister, const WideChar* path, int32_t mode,
                                    const WideChar* directory) = 0;
};

// ---- script values and argument lists ----
constexpr Guid kScriptValueInterface = {0x25D3340A, 0x9B50, 0x4FDC, {0x9F, 0x8D, 0xD0, 0x69, 0x76, 0x7B, 0x81, 0xD3}};
constexpr Guid kArgumentListInterface = {0x2DD0D5E3, 0x8BC5, 0x441D, {0xBF, 0x08, 0x5F, 0x52, 0xD4, 0x0C, 0x9F, 0xE4}};

// A value is a single text or a list of further values.
struct IScriptValue : IObject {
  virtual bool IsSingle() = 0;
  // The text form of a single value; false for a list (out untouched).
  virtual bool GetText(WideString* out) = 0;
  // Number of elements of a list (0 for a single value).
  virtual int32_t Count() = 0;
  // Element index of a list with an added reference, or null.
  virtual IScriptValue* Item(int32_t index) = 0;
};

// The arguments of a call, or a named list handed to a script run (for example "params").
struct IArgumentList : IObject {
  virtual int32_t Count() = 0;
  // Argument index with an added reference, or null.
  virtual IScriptValue* Item(int32_t index) = 0;
  virtual void SetName(const WideChar* name) = 0;
  virtual bool GetName(WideString* out) = 0;
  // Appends a single text value.
  virtual int32_t AppendText(const WideChar* text) = 0;
  // Appends a value (a reference is added).
  virtual int32_t AppendValue(IScriptValue* value) = 0;
};
