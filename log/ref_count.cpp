#include "log/ref_count.h"

#include "log/log_schema.h"

namespace {

uint32_t CountOf(IXmlElement* entry) { return entry->GetUnsignedAttribute(kRefCountAttribute, 0); }

// Removed first, so the count is always the last attribute written.
bool SetCount(IXmlElement* entry, uint32_t count) {
  entry->RemoveAttribute(kRefCountAttribute);
  return entry->SetAttribute(kRefCountAttribute, NumberText(count).Data());
}

}  // namespace

WideString NumberText(uint32_t n) { return WideString::Formatted(u"%u", n); }

bool IncreaseRefCount(IXmlElement* entry) {
  if (!entry) return false;
  const uint32_t count = CountOf(entry);
  return SetCount(entry, count != UINT32_MAX ? count + 1 : count);
}

ReferenceDrop DropReference(IXmlElement* entry) {
  if (!entry) return ReferenceDrop::kDamaged;
  const WideString text = RefCountText(entry);
  if (text.Length() == 0) return ReferenceDrop::kDamaged;
  uint32_t count = 0;
  for (uint32_t i = 0; i < text.Length(); ++i) {
    const WideChar c = text.Data()[i];
    const uint32_t digit = static_cast<uint32_t>(c - u'0');
    if (c < u'0' || c > u'9' || count > (UINT32_MAX - digit) / 10) return ReferenceDrop::kDamaged;
    count = count * 10 + digit;
  }
  if (count == 0) return ReferenceDrop::kDamaged;
  if (count == 1) return ReferenceDrop::kLastReference;
  SetCount(entry, count - 1);
  return ReferenceDrop::kOthersRemain;
}

WideString RefCountText(IXmlElement* entry) {
  WideString text;
  entry->GetAttribute(kRefCountAttribute, &text);
  return text;
}

void RestoreRefCount(IXmlElement* entry, const WideString& text) {
  if (text.IsNull())
    entry->RemoveAttribute(kRefCountAttribute);
  else
    entry->SetAttribute(kRefCountAttribute, text.Data());
}
