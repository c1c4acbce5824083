// The fields of one removal plan line, as the plan writer spells them and the executing run
// reads them back: fields are separated by blanks; a field in double quotes may hold blanks,
// a double quote written twice ("") and a line feed written as a double quote and "n" ("n),
// so that every name reads back exactly and every command stays on its own line. Plain C++17.
#pragma once

#include <cstdint>

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

// Appends value to *line in double quotes, with its double quotes and line feeds escaped.
void AppendQuotedField(WideString* line, const WideString& value);

// Appends value as it stands when it is a plain word (not empty; no blank, double quote or
// control character), else as AppendQuotedField does.
void AppendWordField(WideString* line, const WideString& value);

// Splits count characters of line (without its line feed) into *fields, which is cleared
// first. Blanks and carriage returns separate; a field is either a run of characters without
// blank or double quote, or a quoted field as above whose closing quote ends the field.
// Returns false, with *fields cleared, for a line that cannot be read: an unterminated quote, a
// double quote inside an unquoted field, text right after a closing quote, a zero character.
bool SplitPlanLine(const WideChar* line, uint32_t count, StringList* fields);
