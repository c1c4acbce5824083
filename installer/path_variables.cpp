#include "installer/path_variables.h"

namespace {

// Grown ten pairs at a time; a dozen or so names are defined in a run.
typedef DynArray<PathVariable, 10> PathVariableTable;

PathVariableTable& PathVariables() {
  static PathVariableTable table;
  return table;
}

// The newest variable whose name equals the expanded name expression without regard to the
// case of A to Z; a wide name is compared as its narrow conversion. Null when there is none.
template <typename Char> const PathVariable* FindNewest(const BasicString<Char>& name) {
  PathVariableTable& table = PathVariables();
  for (int i = table.Count() - 1; i >= 0; --i)
    if (Compare(name.Data(), table[i].name.Data(), false) == 0) return &table[i];
  return nullptr;
}

template <typename Char> void TurnSlashes(BasicString<Char>& text, uint32_t from) {
  Char* chars = text.MutableData();
  for (uint32_t i = from; i < text.Length(); ++i)
    if (chars[i] == '/') chars[i] = '\\';
}

// Adds count characters of text, or of a narrow value, with every "/" turned into "\".
template <typename Char> void AppendTurned(BasicString<Char>& out, const Char* text, uint32_t count) {
  const uint32_t start = out.Length();
  out.Append(text, static_cast<int>(count));
  TurnSlashes(out, start);
}
template <typename Char> void AppendValueTurned(BasicString<Char>& out, const NarrowString& value) {
  const uint32_t start = out.Length();
  out.AppendConverting(value.Data(), static_cast<int>(value.Length()));
  TurnSlashes(out, start);
}
inline void AppendValueTurned(NarrowString& out, const NarrowString& value) {
  AppendTurned(out, value.Data(), value.Length());
}

// Expands text[0, length) into *out, which the caller passes empty and discards on failure.
//
// Only the first "$" of a text is examined: when "(" does not follow it the rest is literal.
// Otherwise the reference runs to the ")" that balances its "(", its name expression is
// expanded first (names may be built from other variables), and the text after it is expanded
// in turn; the loop below does that for the rest instead of recursing, so long texts with many
// references do not deepen the stack.
//
// A lookup takes the newest matching pair only. Trying older pairs when the rest fails could
// never change the outcome: the rest's expansion does not depend on which value was chosen.
//
// Names nested deeper than kMaxNameNesting fail: each level costs a pass over the text and a
// stack frame, so a configuration with thousands of nested "$(" would otherwise take seconds
// and could overflow the stack.
constexpr int kMaxNameNesting = 64;

template <typename Char>
bool ExpandRange(const Char* text, uint32_t length, BasicString<Char>* out, int nesting) {
  for (;;) {
    uint32_t dollar = 0;
    while (dollar < length && text[dollar] != '$') ++dollar;
    if (dollar + 1 >= length || text[dollar + 1] != '(') {
      AppendTurned(*out, text, length);
      return true;
    }
    const uint32_t nameStart = dollar + 2;
    uint32_t close = nameStart;
    for (int depth = 1; close < length; ++close) {
      if (text[close] == '(') ++depth;
      if (text[close] == ')' && --depth == 0) break;
    }
    if (close >= length) return false;

    BasicString<Char> name;
    const Char empty[1] = {0};
    name.Assign(empty);
    if (nesting >= kMaxNameNesting) return false;
    if (!ExpandRange(text + nameStart, close - nameStart, &name, nesting + 1)) return false;
    const PathVariable* variable = FindNewest(name);
    if (!variable) return false;

    AppendTurned(*out, text, dollar);
    AppendValueTurned(*out, variable->value);
    text += close + 1;
    length -= close + 1;
  }
}

template <typename Char> bool Expand(BasicString<Char>* output, const Char* text) {
  if (!text) return false;
  BasicString<Char> result;
  const Char empty[1] = {0};
  result.Assign(empty);
  if (!ExpandRange(text, TextLength(text), &result, 0)) return false;
  *output = result;
  return true;
}

}  // namespace

void SetPathVariable(const NarrowString& name, const NarrowString& value) {
  PathVariableTable& table = PathVariables();
  for (int i = table.Count() - 1; i >= 0; --i) {
    if (Compare(name.Data(), table[i].name.Data(), true) == 0) {
      table[i].value = value;
      return;
    }
  }
  table.Add(PathVariable{name, value});
}

bool ExpandPath(NarrowString* output, const NarrowChar* text) { return Expand(output, text); }

bool ExpandPath(WideString* output, const WideChar* text) { return Expand(output, text); }

void ClearPathVariables() { PathVariables().SetSize(0, true); }
