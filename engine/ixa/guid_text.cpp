#include "engine/ixa/guid_text.h"

namespace {

// Hexadecimal digits of the identifier in text order: 8-4-4-4-12.
constexpr int kGroupDigits[] = {8, 4, 4, 4, 12};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The 16 bytes of an identifier in text order (data1..data3 big-endian as written).
void ToBytes(const Guid& id, uint8_t bytes[16]) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(id.data1 >> (24 - 8 * i));
  bytes[4] = static_cast<uint8_t>(id.data2 >> 8);
  bytes[5] = static_cast<uint8_t>(id.data2);
  bytes[6] = static_cast<uint8_t>(id.data3 >> 8);
  bytes[7] = static_cast<uint8_t>(id.data3);
  for (int i = 0; i < 8; ++i) bytes[8 + i] = id.data4[i];
}

Guid FromBytes(const uint8_t bytes[16]) {
  Guid id;
  id.data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
  id.data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  id.data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) id.data4[i] = bytes[8 + i];
  return id;
}

}  // namespace

NarrowString FormatGuid(const Guid& id) {
  static const char kDigits[] = "0123456789ABCDEF";
  uint8_t bytes[16];
  ToBytes(id, bytes);
  char text[38];
  int at = 0;
  int byte = 0;
  text[at++] = '{';
  for (int group = 0; group < 5; ++group) {
    if (group > 0) text[at++] = '-';
    for (int d = 0; d < kGroupDigits[group]; d += 2, ++byte) {
      text[at++] = kDigits[bytes[byte] >> 4];
      text[at++] = kDigits[bytes[byte] & 0xF];
    }
  }
  text[at++] = '}';
  return NarrowString(text, at);
}

bool ParseGuid(const char* text, uint32_t count, Guid* out) {
  if (count != 38 || text[0] != '{' || text[37] != '}') return false;
  uint8_t bytes[16];
  uint32_t at = 1;
  int byte = 0;
  for (int group = 0; group < 5; ++group) {
    if (group > 0 && text[at++] != '-') return false;
    for (int d = 0; d < kGroupDigits[group]; d += 2, ++byte) {
      const int high = HexValue(text[at]);
      const int low = HexValue(text[at + 1]);
      if (high < 0 || low < 0) return false;
      bytes[byte] = static_cast<uint8_t>(high * 16 + low);
      at += 2;
    }
  }
  *out = FromBytes(bytes);
  return true;
}
