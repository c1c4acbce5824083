// The one way both programs show a message box, with a process-wide hook that tests set to
// capture the boxes and answer them instead of the system. In a quiet run no box is shown: each
// takes its quiet answer. Every box, shown or answered quietly, is a record of the support log.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// Buttons, icons and default button (the system's values, combined with |).
enum : uint32_t {
  kBoxOk = 0x00,
  kBoxOkCancel = 0x01,
  kBoxYesNo = 0x04,
  kBoxRetryCancel = 0x05,
  kBoxIconError = 0x10,
  kBoxIconQuestion = 0x20,
  kBoxIconWarning = 0x30,
  kBoxIconInformation = 0x40,
  kBoxDefaultSecond = 0x100,
  kBoxDefaultThird = 0x200,
};

// Pressed buttons (the system's values); 0 when the box could not be shown.
enum : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerAbort = 3,
  kAnswerRetry = 4,
  kAnswerIgnore = 5,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

// Receives what would be shown and returns the button to report as pressed.
typedef int (*MessageBoxHook)(const WideString& caption, const WideString& text, uint32_t flags);

// Sets the hook (null: show real boxes again). Returns the hook it replaces.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Quiet runs (no one at the screen): while set, boxes are not shown and not handed to the hook.
void SetQuietBoxes(bool quiet);
bool QuietBoxes();

// Returns the button a box with these flags has as its default: its first button, or the second
// or third with kBoxDefaultSecond or kBoxDefaultThird (one the box does not have: its first).
int DefaultAnswer(uint32_t flags);

// Shows a modal box without owner window (wide or narrow system call by platform), or hands it
// to the hook when one is set. In a quiet run nothing is shown: the answer is quietAnswer when
// that is one of the box's buttons, otherwise DefaultAnswer(flags). Returns the pressed button,
// 0 when the box could not be shown. Writes a support log record with the caption, the text and
// the answer.
int ShowMessageBox(const WideString& caption, const WideString& text, uint32_t flags,
                   int quietAnswer = 0);
// The same for narrow texts, converted to wide first.
int ShowMessageBox(const NarrowString& caption, const NarrowString& text, uint32_t flags,
                   int quietAnswer = 0);
