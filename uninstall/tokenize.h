// Splitting a text into tokens at separators, with quotes that protect separators: the
// command line of the uninstaller and the text of the removal plan. Plain C++17.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

// Splits text (up to its first zero character) into *tokens, which is cleared first. separators
// and quotes are zero-terminated sets of characters (a character in both counts as a quote).
// A quote toggles quoting; outside quoting a separator ends a token and runs of separators give
// nothing. A quote that opens quoting before a token has begun, and a quote that closes quoting
// as the token's last character, are not part of the token; every other quote is. A quote left
// open runs to the end of the text, and a token once begun is always produced, even empty ("").
// Returns the number of tokens. A null text gives none.
int32_t TokenizeText(const WideChar* text, const WideChar* separators, const WideChar* quotes,
                     StringList* tokens);
