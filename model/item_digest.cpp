/*
 * Folds an item's texts, review mode and five history lists into one running hash. The order of
 * the calls is part of the result, so changing it gives unchanged items other digests.
 */
#include "item_digest.h"

#include <string>
#include <vector>

#include "item_texts.h"

namespace hibinote {

namespace {

// FNV-1a over each text and a separator that no text byte can forge: the
// length goes in first.
class CDigest {
 public:
  void Mix(const std::string& text) {
    MixNumber(text.size());
    for (const char c : text) MixByte(static_cast<unsigned char>(c));
  }
  void MixNumber(uint64_t value) {
    // Taking the low byte first by shifting keeps the result independent of the machine's byte
    // order.
    for (int i = 0; i < 8; ++i) MixByte(static_cast<unsigned char>(value >> (8 * i)));
  }
  uint64_t Value() const { return m_nHash; }

 private:
  void MixByte(unsigned char b) {
    m_nHash ^= b;
    m_nHash *= 0x100000001b3ULL;
  }
  uint64_t m_nHash = 0xcbf29ce484222325ULL;
};

}  // namespace

uint64_t ItemDigest(const CSceduleData& item) {
  CDigest digest;
  for (const CItemText& text : kItemTexts) digest.Mix(item.*text.m_pMember);
  digest.MixNumber(static_cast<uint64_t>(static_cast<uint16_t>(item.m_nReviewMode)));
  for (const std::vector<std::string>* list : {&item.m_pTraceYear, &item.m_pTraceMonth, &item.m_pTraceDay,
                                               &item.m_pTracePlan, &item.m_pTraceActual}) {
    // The count marks where each list ends: one entry in the year list and none in the month list
    // differs from the reverse.
    digest.MixNumber(list->size());
    for (const std::string& text : *list) digest.Mix(text);
  }
  return digest.Value();
}

}  // namespace hibinote
