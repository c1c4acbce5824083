#include "tools/payload_format.h"

#include "tools/engine_payload.h"
#include "tools/zip_listing.h"
#include "tools/zip_payload.h"

bool ParsePayloadFormat(const std::string& name, PayloadFormat* format) {
  if (name == "zip") {
    *format = PayloadFormat::kZip;
    return true;
  }
  if (name == "engine") {
    *format = PayloadFormat::kEngine;
    return true;
  }
  return false;
}

bool BuildPayload(PayloadFormat format, const std::vector<PackEntry>& entries,
                  std::vector<uint8_t>* payload, std::string* error) {
  switch (format) {
    case PayloadFormat::kZip: return WriteZipPayload(entries, payload, error);
    case PayloadFormat::kEngine: return WriteEnginePayload(entries, payload, error);
  }
  *error = "unknown payload format";
  return false;
}

bool ListPayload(PayloadFormat format, const uint8_t* bytes, uint32_t size,
                 std::vector<PayloadEntryInfo>* entries, std::string* error) {
  switch (format) {
    case PayloadFormat::kZip: return ListZipPayload(bytes, size, entries, error);
    case PayloadFormat::kEngine: return ListEnginePayload(bytes, size, entries, error);
  }
  *error = "unknown payload format";
  return false;
}
