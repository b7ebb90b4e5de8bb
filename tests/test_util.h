/*
 * Builds binary test data by appending to one string. Each adding call returns the object, so
 * calls chain and their order is the order of the bytes. Numbers go in low byte first.
 */
#pragma once
// Helpers for building schedule files byte by byte in tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace hibinote::test {

class CBytes {
 public:
  CBytes& Byte(uint8_t v) {
    m_str.push_back(static_cast<char>(v));
    return *this;
  }
  CBytes& Bytes(std::initializer_list<uint8_t> vs) {
    for (uint8_t v : vs) Byte(v);
    return *this;
  }
  CBytes& Word(uint16_t v) { return Byte(static_cast<uint8_t>(v & 0xFF)).Byte(static_cast<uint8_t>(v >> 8)); }
  CBytes& DWord(uint32_t v) {
    return Word(static_cast<uint16_t>(v & 0xFFFF)).Word(static_cast<uint16_t>(v >> 16));
  }
  CBytes& Raw(std::string_view s) {
    m_str.append(s);
    return *this;
  }
  // Short form below 255 bytes, long form from 255 on.
  CBytes& Str(std::string_view s) {
    if (s.size() < 255) {
      Byte(static_cast<uint8_t>(s.size()));
    } else {
      // The 0xFF byte announces the long form, so 255 cannot be a short length. A text of 300
      // bytes starts with FF 2C 01.
      Byte(0xFF).Word(static_cast<uint16_t>(s.size()));
    }
    return Raw(s);
  }
  CBytes& NewClass(std::string_view name, uint16_t schema) {
    return Word(0xFFFF).Word(schema).Word(static_cast<uint16_t>(name.size())).Raw(name);
  }
  const std::string& str() const { return m_str; }

 private:
  std::string m_str;
};

}  // namespace hibinote::test
