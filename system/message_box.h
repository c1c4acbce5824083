// The one way both programs show a message box, with a process-wide hook that tests set to
// capture the boxes and answer them instead of the system.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// Buttons, icons and default button (the system's values, combined with |).
enum : uint32_t {
  kBoxOk = 0x00,
  kBoxOkCancel = 0x01,
  kBoxYesNo = 0x04,
  kBoxIconError = 0x10,
  kBoxIconQuestion = 0x20,
  kBoxIconWarning = 0x30,
  kBoxIconInformation = 0x40,
  kBoxDefaultSecond = 0x100,
};

// Pressed buttons (the system's values); 0 when the box could not be shown.
enum : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

// Receives what would be shown and returns the button to report as pressed.
typedef int (*MessageBoxHook)(const WideString& caption, const WideString& text, uint32_t flags);

// Sets the hook (null: show real boxes again). Returns the hook it replaces.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Shows a modal box without owner window (wide or narrow system call by platform), or hands it
// to the hook when one is set. Returns the pressed button, 0 when the box could not be shown.
int ShowMessageBox(const WideString& caption, const WideString& text, uint32_t flags);
// The same for narrow texts, converted to wide first.
int ShowMessageBox(const NarrowString& caption, const NarrowString& text, uint32_t flags);
