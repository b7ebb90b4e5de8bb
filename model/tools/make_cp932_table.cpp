// Writes the CP932 tables as C++: glibc iconv's answer for every byte and
// for every pair that starts with a lead byte, and for every character of
// the Basic Multilingual Plane the other way, asked once when the program
// is built, so that neither direction needs iconv or its modules at run
// time and both still give iconv's text and iconv's errors.
//
// A character is stored as its UTF-8 bytes, lowest first, with their count
// in the top byte; 0xFF000001 marks a lead byte, 0xFF000002 a byte or a
// pair that begins no character. Row 0 of the pairs begins none at all: it
// is the row of every byte that is not a lead, so that the decoder may
// look a pair up before it knows whether it needs one.
//
// The encoding table holds each character's CP932 code: below 0x100 one
// byte, else the lead byte and the trail byte; 0xFFFF (no pair starts with
// 0xFF) for a character CP932 cannot hold. Characters past the plane are
// none it can hold.
//
// usage: hibinote_make_cp932_table OUT

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kLead = 0xFF000001u;
constexpr uint32_t kInvalid = 0xFF000002u;

uint32_t Ask(iconv_t cd, const char* bytes, size_t size, bool allowLead) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes);
  size_t inLeft = size;
  char buffer[8];
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  const int err = errno;
  const size_t length = sizeof buffer - outLeft;
  if (rc == static_cast<size_t>(-1)) return allowLead && err == EINVAL ? kLead : kInvalid;
  // One character of at most three bytes; anything else begins none.
  if (inLeft != 0 || length == 0 || length > 3) return kInvalid;
  uint32_t code = static_cast<uint32_t>(length) << 24;
  for (size_t k = 0; k < length; ++k)
    code |= static_cast<uint32_t>(static_cast<unsigned char>(buffer[k])) << (8 * k);
  return code;
}

constexpr uint16_t kNoCode = 0xFFFF;

// The UTF-8 bytes of a character of the plane (not a surrogate).
std::string Utf8Of(uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

uint16_t AskCode(iconv_t cd, uint32_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) return kNoCode;
  const std::string utf8 = Utf8Of(c);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char buffer[8];
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return kNoCode;
  const size_t length = sizeof buffer - outLeft;
  const auto byte = [&](size_t k) { return static_cast<uint16_t>(static_cast<unsigned char>(buffer[k])); };
  if (length == 1) return byte(0);
  if (length == 2 && byte(0) >= 0x81 && byte(0) != 0xFF) return static_cast<uint16_t>(byte(0) << 8 | byte(1));
  return kNoCode;
}

void WriteRow(std::FILE* out, const uint32_t* row) {
  for (int i = 0; i < 256; ++i) std::fprintf(out, "%s0x%08Xu,", i % 8 == 0 ? "\n    " : " ", row[i]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
    return 2;
  }
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open UTF-8 from CP932");
    return 1;
  }
  uint32_t single[256];
  std::vector<std::vector<uint32_t>> rows(1, std::vector<uint32_t>(256, kInvalid));
  int rowOf[256];
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    single[b] = Ask(cd, &byte, 1, true);
    rowOf[b] = 0;
    if (single[b] != kLead) continue;
    rowOf[b] = static_cast<int>(rows.size());
    std::vector<uint32_t>& row = rows.emplace_back(256);
    for (int t = 0; t < 256; ++t) {
      const char pair[2] = {byte, static_cast<char>(t)};
      row[static_cast<size_t>(t)] = Ask(cd, pair, 2, false);
    }
    // The decoder pairs a lead at the end of a text with 0.
    if (row[0] != kInvalid) {
      std::fprintf(stderr, "a lead byte followed by 0 makes a character\n");
      return 1;
    }
  }
  iconv_close(cd);
  iconv_t encoder = iconv_open("CP932", "UTF-8");
  if (encoder == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open CP932 from UTF-8");
    return 1;
  }
  std::vector<uint16_t> codes(0x10000);
  for (uint32_t c = 0; c < codes.size(); ++c) codes[c] = AskCode(encoder, c);
  iconv_close(encoder);

  const std::string path = argv[1];
  const std::string temporary = path + ".tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "w");
  if (out == nullptr) {
    std::perror(temporary.c_str());
    return 1;
  }
  std::fprintf(out, "// Written by hibinote_make_cp932_table from this system's iconv.\n");
  std::fprintf(out, "inline constexpr uint32_t kCp932Single[256] = {");
  WriteRow(out, single);
  std::fprintf(out, "\n};\n\n// The row of kCp932Pairs of each lead byte, 0 for the other bytes.\n");
  std::fprintf(out, "inline constexpr uint8_t kCp932LeadRow[256] = {");
  for (int b = 0; b < 256; ++b) std::fprintf(out, "%s%d,", b % 16 == 0 ? "\n    " : " ", rowOf[b]);
  std::fprintf(out, "\n};\n\ninline constexpr uint32_t kCp932Pairs[%zu][256] = {", rows.size());
  for (const std::vector<uint32_t>& row : rows) {
    std::fprintf(out, "\n  {");
    WriteRow(out, row.data());
    std::fprintf(out, "\n  },");
  }
  std::fprintf(out, "\n};\n\n// The CP932 code of each character of the plane, 0x%04X for none.\n", kNoCode);
  std::fprintf(out, "inline constexpr uint16_t kCp932Codes[0x10000] = {");
  for (size_t c = 0; c < codes.size(); ++c)
    std::fprintf(out, "%s0x%04X,", c % 12 == 0 ? "\n    " : " ", codes[c]);
  std::fprintf(out, "\n};\n");
  if (std::fclose(out) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}
