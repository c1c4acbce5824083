// The record both programs hand the engine together with a markup name: the font the windows
// are drawn with and the language. Standard layout, shared with the engine by address.
#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

struct WindowSettings {
  int32_t kind = 0;          // the programs pass 2
  NarrowString fontFace;     // "tahoma"; the engine falls back to the system's dialog font
  int32_t fontSize = 0;      // character height in pixels; 0 or less: the engine's default
  int32_t value = 0;         // the programs pass 1
  uint8_t flag = 0;          // the programs pass 1
  WideString text;           // null
  IObject* object = nullptr; // counted; null
  int32_t value8 = 0;        // fields 8 to 11 are not used by the engine
  int32_t value9 = 0;
  uint8_t flag10 = 0;
  int32_t value11 = 0;
  WideString language;       // "English"

  WindowSettings() = default;
  WindowSettings(const WindowSettings&) = delete;
  WindowSettings& operator=(const WindowSettings&) = delete;
  // Releases the strings and the interface.
  ~WindowSettings() {
    if (object) object->Release();
  }
};
static_assert(std::is_standard_layout<WindowSettings>::value, "shared with the engine by address");

// Copies fields 1 to 11 of from into to (not the language); the interface of field 7 gains a
// reference and the one it replaces loses one.
inline void CopyWindowFont(WindowSettings* to, const WindowSettings& from) {
  to->kind = from.kind;
  to->fontFace = from.fontFace;
  to->fontSize = from.fontSize;
  to->value = from.value;
  to->flag = from.flag;
  to->text = from.text;
  if (from.object) from.object->AddReference();
  if (to->object) to->object->Release();
  to->object = from.object;
  to->value8 = from.value8;
  to->value9 = from.value9;
  to->flag10 = from.flag10;
  to->value11 = from.value11;
}
