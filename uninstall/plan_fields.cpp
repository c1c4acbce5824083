#include "uninstall/plan_fields.h"

namespace {

bool IsBlank(WideChar c) { return c == u' ' || c == u'\r'; }

bool IsPlain(const WideString& value) {
  if (value.Length() == 0) return false;
  for (uint32_t i = 0; i < value.Length(); ++i) {
    const WideChar c = value.Data()[i];
    if (c == u'"' || c == u' ' || c < 0x20) return false;
  }
  return true;
}

}  // namespace

void AppendQuotedField(WideString* line, const WideString& value) {
  line->Append(u"\"");
  if (value.Length() == 0) {
    line->Append(u"\"");
    return;
  }
  const WideChar* text = value.Data();
  uint32_t run = 0;
  for (uint32_t i = 0; i < value.Length(); ++i) {
    const WideChar c = text[i];
    if (c != u'"' && c != u'\n') continue;
    line->Append(text + run, static_cast<int>(i - run));
    line->Append(c == u'"' ? u"\"\"" : u"\"n");
    run = i + 1;
  }
  line->Append(text + run, static_cast<int>(value.Length() - run));
  line->Append(u"\"");
}

void AppendWordField(WideString* line, const WideString& value) {
  if (IsPlain(value))
    line->Append(value.Data(), static_cast<int>(value.Length()));
  else
    AppendQuotedField(line, value);
}

bool SplitPlanLine(const WideChar* line, uint32_t count, StringList* fields) {
  fields->SetSize(0, true);
  uint32_t i = 0;
  bool readable = true;
  while (i < count && readable) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    WideString field(u"");
    if (line[i] != u'"') {
      const uint32_t start = i;
      while (i < count && !IsBlank(line[i]) && line[i] != u'"' && line[i] != 0) ++i;
      if (i < count && (line[i] == u'"' || line[i] == 0)) {
        readable = false;
        break;
      }
      field.Append(line + start, static_cast<int>(i - start));
      fields->Add(field);
      continue;
    }
    ++i;
    bool closed = false;
    uint32_t run = i;
    while (i < count && !closed) {
      const WideChar c = line[i];
      if (c == 0) break;
      if (c != u'"') {
        ++i;
        continue;
      }
      field.Append(line + run, static_cast<int>(i - run));
      const WideChar next = i + 1 < count ? line[i + 1] : u' ';
      if (next == u'"' || next == u'n') {
        field.Append(next == u'"' ? u"\"" : u"\n");
        i += 2;
        run = i;
      } else if (IsBlank(next)) {
        closed = true;
        ++i;
      } else {
        break;
      }
    }
    if (!closed) {
      readable = false;
      break;
    }
    fields->Add(field);
  }
  if (!readable) {
    fields->SetSize(0, true);
    return false;
  }
  return true;
}
