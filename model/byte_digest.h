#pragma once
// A fast 64-bit digest of a stream of bytes, the same however the stream
// is cut into pieces: eight bytes at a time, one multiplication each. For
// recognising an item by its contents; not for anything an adversary may
// aim at.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace hibinote {

class CByteDigest {
 public:
  void Add(std::string_view bytes) {
    m_nLength += bytes.size();
    if (m_nPending != 0) {
      const size_t take = std::min(bytes.size(), 8 - m_nPending);
      std::memcpy(m_chPending + m_nPending, bytes.data(), take);
      m_nPending += take;
      bytes.remove_prefix(take);
      if (m_nPending < 8) return;
      MixWord(Word(m_chPending));
      m_nPending = 0;
    }
    while (bytes.size() >= 8) {
      MixWord(Word(bytes.data()));
      bytes.remove_prefix(8);
    }
    std::memcpy(m_chPending, bytes.data(), bytes.size());
    m_nPending = bytes.size();
  }

  uint64_t Value() const {
    uint64_t hash = m_nHash;
    char last[8] = {};
    std::memcpy(last, m_chPending, m_nPending);
    hash = (hash ^ Word(last)) * kPrime;
    hash ^= m_nLength;
    // The finaliser of MurmurHash3, so that every bit counts in every other.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ULL;
    hash ^= hash >> 33;
    return hash;
  }

 private:
  static constexpr uint64_t kPrime = 0x9E3779B97F4A7C15ULL;
  // Eight bytes as a little-endian number, on any machine.
  static uint64_t Word(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
  }
  void MixWord(uint64_t word) {
    m_nHash = (m_nHash ^ word) * kPrime;
    m_nHash ^= m_nHash >> 29;
  }

  uint64_t m_nHash = 0x243F6A8885A308D3ULL;
  uint64_t m_nLength = 0;
  char m_chPending[8] = {};
  size_t m_nPending = 0;
};

}  // namespace hibinote
