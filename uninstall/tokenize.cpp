#include "uninstall/tokenize.h"

static bool IsIn(const WideChar* set, WideChar c) {
  if (!set) return false;
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

int32_t TokenizeText(const WideChar* text, const WideChar* separators, const WideChar* quotes,
                     StringList* tokens) {
  tokens->SetSize(0, true);
  if (!text) return 0;
  // Dropped quotes only ever sit just before or just after a token, so every token is one
  // contiguous range [start, i) of the text.
  int64_t start = -1;
  bool quoting = false;
  int64_t i = 0;
  const auto emit = [&](int64_t end) {
    tokens->Add(WideString(text + start, static_cast<int>(end - start)));
    start = -1;
  };
  for (; text[i] != 0; ++i) {
    const WideChar c = text[i];
    if (IsIn(quotes, c)) {
      if (!quoting) {
        quoting = true;
        if (start < 0) start = i + 1;
        continue;
      }
      quoting = false;
      const WideChar next = text[i + 1];
      const bool endsToken = next == 0 || (IsIn(separators, next) && !IsIn(quotes, next));
      if (endsToken) emit(i);
      continue;
    }
    if (!quoting && IsIn(separators, c)) {
      if (start >= 0) emit(i);
      continue;
    }
    if (start < 0) start = i;
  }
  if (start >= 0) emit(i);
  return tokens->Count();
}
