/*
 * Stores five parallel text lists as 16-byte records, one per point, with an overflow vector for
 * points whose texts do not fit. ResetList sets a list's length and empties it; SetText, or
 * FillInOrder when reading a file, then fills in the entries. The writers keep two rules that
 * comparison and the fast fill depend on: unused bytes of a packed record are zero, and entries
 * past a list's end are empty.
 */
#include "trace_history.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace hibinote {

bool CTraceList::operator==(const CTraceList& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

bool operator==(const CTraceList& list, const std::vector<std::string>& texts) {
  return std::equal(list.begin(), list.end(), texts.begin(), texts.end(),
                    [](std::string_view a, const std::string& b) { return a == b; });
}

// Spilled records refer to their texts by index, so a deep copy of the spill vector in the same
// order keeps the copied records valid.
CTraceHistory::CTraceHistory(const CTraceHistory& other)
    : m_points(other.m_points),
      m_pSpill(other.m_pSpill ? std::make_unique<std::vector<CSpilled>>(*other.m_pSpill) : nullptr) {
  std::copy(std::begin(other.m_nLength), std::end(other.m_nLength), m_nLength);
}

CTraceHistory& CTraceHistory::operator=(const CTraceHistory& other) {
  // The copy is completed before the move, so an allocation that throws leaves this history as it
  // was.
  if (this != &other) *this = CTraceHistory(other);
  return *this;
}

bool CTraceHistory::SamePoint(const CPoint& a, const CTraceHistory& other, const CPoint& b) const {
  // Packed records can be compared as raw bytes because their unused tail is zero. A spilled
  // record holds only an index, and may hold texts short enough to be packed in the other history,
  // so it is compared text by text.
  if (!a.Spilled() && !b.Spilled()) return std::memcmp(&a, &b, sizeof(CPoint)) == 0;
  for (size_t list = 0; list < kTraceLists; ++list) {
    if (PointText(a, list) != other.PointText(b, list)) return false;
  }
  return true;
}

bool CTraceHistory::operator==(const CTraceHistory& other) const {
  if (!std::equal(std::begin(m_nLength), std::end(m_nLength), std::begin(other.m_nLength))) return false;
  // Both run to the longest list, and entries past a list's end are empty.
  for (size_t i = 0; i < m_points.size(); ++i) {
    if (!SamePoint(m_points[i], other, other.m_points[i])) return false;
  }
  return true;
}

// The shortest list decides: lengths 5, 5, 5, 4, 5 give 4.
size_t CTraceHistory::Count() const { return *std::min_element(std::begin(m_nLength), std::end(m_nLength)); }

void CTraceHistory::Clear() {
  m_points.clear();
  std::fill(std::begin(m_nLength), std::end(m_nLength), uint32_t{0});
  m_pSpill.reset();
}

void CTraceHistory::Append(std::string_view year, std::string_view month, std::string_view day,
                           std::string_view plan, std::string_view actual) {
  // Each list grows at its own end, as five separate lists would.
  const std::string_view texts[kTraceLists] = {year, month, day, plan, actual};
  const size_t longest = *std::max_element(std::begin(m_nLength), std::end(m_nLength));
  if (m_points.size() < longest + 1) m_points.resize(longest + 1);
  for (size_t list = 0; list < kTraceLists; ++list) {
    const size_t index = m_nLength[list]++;
    SetText(index, static_cast<ETraceList>(list), texts[list]);
  }
}

void CTraceHistory::SetText(size_t index, ETraceList which, std::string_view text) {
  CPoint& point = m_points[index];
  const auto list = static_cast<size_t>(which);
  if (!point.Spilled()) {
    // Texts lie in list order without gaps. Changing the plan from "5" to "100" in "26", "12",
    // "31", "5", "50" gives offset 6, old 1 and after 2; 6 + 3 + 2 is 11, so it just fits, and
    // "50" moves from byte 7 to byte 9.
    size_t offset = 0;
    for (size_t i = 0; i < list; ++i) offset += point.m_nLength[i];
    const size_t old = point.m_nLength[list];
    size_t after = 0;
    for (size_t i = list + 1; i < kTraceLists; ++i) after += point.m_nLength[i];
    if (offset + text.size() + after <= CPoint::kBytes) {
      char* at = point.m_chText + offset;
      // The later lists' texts move first, or a longer text would overwrite them. The two ranges
      // can overlap, hence memmove.
      if (after != 0 && text.size() != old) std::memmove(at + text.size(), at + old, after);
      std::memcpy(at, text.data(), text.size());
      const size_t end = offset + text.size() + after;
      // A shorter text leaves old bytes behind the last one; SamePoint needs them zero.
      std::memset(point.m_chText + end, 0, CPoint::kBytes - end);
      point.m_nLength[list] = static_cast<uint8_t>(text.size());
      return;
    }
    // From here on the point stays spilled, even if its texts become short again.
    Spill(point);
  }
  (*m_pSpill)[point.SpillIndex()][list].assign(text);
}

void CTraceHistory::Spill(CPoint& point) {
  if (!m_pSpill) m_pSpill = std::make_unique<std::vector<CSpilled>>();
  CSpilled& texts = m_pSpill->emplace_back();
  // The texts must be copied out before the record is reset, as the index is written over the same
  // bytes.
  for (size_t list = 0; list < kTraceLists; ++list) texts[list] = PointText(point, list);
  const auto index = static_cast<uint32_t>(m_pSpill->size() - 1);
  point = CPoint();
  // A packed length is at most 11, so the marker cannot be mistaken for one.
  point.m_nLength[0] = CPoint::kSpilled;
  std::memcpy(point.m_chText, &index, sizeof index);
}

void CTraceHistory::TrimPoints() {
  const size_t longest = *std::max_element(std::begin(m_nLength), std::end(m_nLength));
  // Spilled texts of dropped points stay in m_pSpill until Clear.
  if (m_points.size() > longest) m_points.resize(longest);
}

void CTraceHistory::Assign(const std::array<std::vector<std::string>, kTraceLists>& lists) {
  Clear();
  for (size_t list = 0; list < kTraceLists; ++list) {
    const auto which = static_cast<ETraceList>(list);
    ResetList(which, lists[list].size());
    for (size_t i = 0; i < lists[list].size(); ++i) SetText(i, which, lists[list][i]);
  }
}

void CTraceHistory::ResetList(ETraceList which, size_t count) {
  const auto list = static_cast<size_t>(which);
  // Old entries are emptied while the list still has its old length. If another list is longer,
  // their records remain, and leftover text would break the rule that entries past the end are
  // empty.
  for (size_t i = 0; i < m_nLength[list]; ++i) SetText(i, which, {});
  m_nLength[list] = static_cast<uint32_t>(count);
  if (m_points.size() < count) m_points.resize(count);
  TrimPoints();
}

// Reads length-prefixed texts from p into one list, with the list number fixed at compile time so
// that the shifts and masks below are constants. ResetList must have made room for count entries.
template <size_t kList>
size_t CTraceHistory::FillListInOrder(size_t index, size_t count, const char*& p, const char* end) {
  const char* q = p;
  size_t i = index;
  // Takes the text of the given length at q into point i and steps past it.
  const auto take = [&](const size_t length) __attribute__((always_inline)) {
    const std::string_view text(q + 1, length);
    q += 1 + length;
    CPoint& point = m_points[i];
    // The record is handled as two 64-bit words. In little-endian order byte n of the record is at
    // bits 8n: the five lengths fill the low bytes of the first word, and the text starts at byte
    // 5.
    if constexpr (std::endian::native == std::endian::little) {
      static_assert(offsetof(CPoint, m_chText) == kTraceLists);
      char* raw = reinterpret_cast<char*>(&point);
      uint64_t low;
      uint64_t high;
      std::memcpy(&low, raw, 8);
      std::memcpy(&high, raw + 8, 8);
      // The texts of the lists before this one are all the record holds:
      // this one goes behind them, where the bytes are zero. At least 8
      // bytes can be read at the text, as the loop leaves 0x100.
      const uint64_t before = low & ((uint64_t{1} << (8 * kList)) - 1);
      // The multiplication adds up all the length bytes in the top byte: month and day lengths
      // behind a year, 2 and 2, give 4. A spilled record gives a meaningless sum, which the next
      // test discards.
      const size_t used = static_cast<size_t>((before * 0x0101010101010101ULL) >> 56);
      if (point.m_nLength[0] != CPoint::kSpilled && length <= 8 && used + length <= CPoint::kBytes) {
        uint64_t bytes;
        std::memcpy(&bytes, text.data(), 8);
        // A shift by 64 would be undefined, so a text of 8 bytes skips the mask.
        if (length < 8) bytes &= (uint64_t{1} << (8 * length)) - 1;
        const size_t at = kTraceLists + used;  // 5 or more
        if (at < 8) {
          // A text can straddle the words: month "12" behind year "26" starts at byte 7, so "1"
          // ends the low word and "2" begins the high one.
          low |= bytes << (8 * at);
          high |= bytes >> (64 - 8 * at);
        } else {
          // With 11 bytes used and an empty text, at is 16 and the shift would be 64; the mask
          // makes it 0, and bytes is zero then anyway.
          high |= bytes << ((8 * (at - 8)) & 63);
        }
        // The length can be ORed in because ResetList left it at 0.
        low |= static_cast<uint64_t>(length) << (8 * kList);
        std::memcpy(raw, &low, 8);
        std::memcpy(raw + 8, &high, 8);
        return;
      }
    }
    // Takes what the word path cannot: texts over 8 bytes, spilled points, texts that do not fit,
    // and other byte orders.
    SetTextInOrder(i, static_cast<ETraceList>(kList), text);
  };
  // A run of texts of one length (the years, most months and percentages)
  // steps by the length already known, so that the next length can be
  // read before this one has arrived.
  size_t last = 0;
  for (; i < count && end - q > 0x100; ++i) {
    const size_t length = static_cast<uint8_t>(*q);
    // last is never 0xFF, so this branch needs no test for the long form.
    if (length == last) {
      take(last);
      continue;
    }
    // q still points at the 0xFF byte, so the caller can read the long form from there.
    if (length == 0xFF) break;
    last = length;
    take(length);
  }
  p = q;
  return i;
}

size_t CTraceHistory::FillInOrder(ETraceList list, size_t index, size_t count, const char*& p,
                                  const char* end) {
  // Maps the runtime list to its compiled variant; Actual leaves the switch for the last one.
  switch (list) {
    case ETraceList::Year: return FillListInOrder<0>(index, count, p, end);
    case ETraceList::Month: return FillListInOrder<1>(index, count, p, end);
    case ETraceList::Day: return FillListInOrder<2>(index, count, p, end);
    case ETraceList::Plan: return FillListInOrder<3>(index, count, p, end);
    case ETraceList::Actual: break;
  }
  return FillListInOrder<4>(index, count, p, end);
}

void CTraceHistory::CopyList(ETraceList to, const CTraceHistory& other, ETraceList from) {
  if (&other == this) {
    if (to == from) return;
    // The copy goes through strings: writing one list moves the others' bytes.
    const std::vector<std::string> texts = List(from).ToVector();
    ResetList(to, texts.size());
    for (size_t i = 0; i < texts.size(); ++i) SetText(i, to, texts[i]);
    return;
  }
  const size_t count = other.ListSize(from);
  ResetList(to, count);
  // The views from other stay valid, since only this history is written.
  for (size_t i = 0; i < count; ++i) SetText(i, to, other.Text(i, from));
}

}  // namespace hibinote
