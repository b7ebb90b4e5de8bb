#pragma once
// The traced history of an item: its five lists (year, month, day, plan,
// actual) held as one small fixed record per point, so that a history of
// hundreds of points is one allocation and costs about what the file holds.
//
// A point's five texts are packed in its record when they fit, as every
// text the program writes does ("26", "12", "31", "100", "完"); a point
// with longer texts keeps them beside the records. A file may hold lists of
// unequal length: each list keeps its own length, the records run to the
// longest, and an entry past a list's end is empty and not part of it.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hibinote {

// The five lists, in the order of the item's members and its file body.
enum class ETraceList : uint8_t { Year, Month, Day, Plan, Actual };
inline constexpr size_t kTraceLists = 5;

class CTraceHistory;

// One of the five lists as a view: valid while its history is unchanged.
class CTraceList {
 public:
  class CIterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    CIterator() = default;
    CIterator(const CTraceHistory* history, ETraceList list, size_t index)
        : m_pHistory(history), m_eList(list), m_nIndex(index) {}
    std::string_view operator*() const;
    std::string_view operator[](difference_type n) const { return *(*this + n); }
    CIterator& operator++() {
      ++m_nIndex;
      return *this;
    }
    CIterator operator++(int) {
      CIterator old = *this;
      ++m_nIndex;
      return old;
    }
    CIterator& operator--() {
      --m_nIndex;
      return *this;
    }
    CIterator operator--(int) {
      CIterator old = *this;
      --m_nIndex;
      return old;
    }
    CIterator& operator+=(difference_type n) {
      m_nIndex += static_cast<size_t>(n);
      return *this;
    }
    CIterator& operator-=(difference_type n) {
      m_nIndex -= static_cast<size_t>(n);
      return *this;
    }
    friend CIterator operator+(CIterator it, difference_type n) { return it += n; }
    friend CIterator operator+(difference_type n, CIterator it) { return it += n; }
    friend CIterator operator-(CIterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const CIterator& a, const CIterator& b) {
      return static_cast<difference_type>(a.m_nIndex) - static_cast<difference_type>(b.m_nIndex);
    }
    friend bool operator==(const CIterator& a, const CIterator& b) { return a.m_nIndex == b.m_nIndex; }
    friend auto operator<=>(const CIterator& a, const CIterator& b) { return a.m_nIndex <=> b.m_nIndex; }

   private:
    const CTraceHistory* m_pHistory = nullptr;
    ETraceList m_eList = ETraceList::Year;
    size_t m_nIndex = 0;
  };
  using iterator = CIterator;
  using const_iterator = CIterator;
  using value_type = std::string_view;

  CTraceList(const CTraceHistory& history, ETraceList list) : m_pHistory(&history), m_eList(list) {}

  size_t size() const;
  bool empty() const { return size() == 0; }
  std::string_view operator[](size_t index) const;
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }
  CIterator begin() const { return CIterator(m_pHistory, m_eList, 0); }
  CIterator end() const { return CIterator(m_pHistory, m_eList, size()); }
  std::vector<std::string> ToVector() const { return std::vector<std::string>(begin(), end()); }

  bool operator==(const CTraceList& other) const;
  friend bool operator==(const CTraceList& list, const std::vector<std::string>& texts);

 private:
  const CTraceHistory* m_pHistory;
  ETraceList m_eList;
};

class CTraceHistory {
 public:
  CTraceHistory() = default;
  CTraceHistory(const CTraceHistory& other);
  CTraceHistory(CTraceHistory&&) noexcept = default;
  CTraceHistory& operator=(const CTraceHistory& other);
  CTraceHistory& operator=(CTraceHistory&&) noexcept = default;
  bool operator==(const CTraceHistory& other) const;

  CTraceList List(ETraceList list) const { return CTraceList(*this, list); }
  size_t ListSize(ETraceList list) const { return m_nLength[static_cast<size_t>(list)]; }
  // Points with an entry in every list.
  size_t Count() const;
  // Entry index of the list; index must be below the list's length.
  std::string_view Text(size_t index, ETraceList list) const;

  void Clear();
  // Appends one point to all five lists. Lists of unequal length are
  // first cut to the shortest, so that the new point is one point.
  void Append(std::string_view year, std::string_view month, std::string_view day, std::string_view plan,
              std::string_view actual);
  // Replaces entry index of the list; index must be below the list's length.
  void SetText(size_t index, ETraceList list, std::string_view text);
  // Replaces the five lists, which may be of unequal length.
  void Assign(const std::array<std::vector<std::string>, kTraceLists>& lists);

  // For reading: makes the list count entries long, all empty, and room
  // for at least that many points. Then SetText fills them in order.
  void ResetList(ETraceList list, size_t count);
  // SetText for reading the lists in order: entry index of a list just
  // reset, while every later list is still empty.
  void SetTextInOrder(size_t index, ETraceList list, std::string_view text);
  // The same for the strings of a file's list in their short form (a
  // length byte below 0xFF, then the bytes) from entry index on, while
  // more than 0x100 bytes are left before end: p moves past those taken.
  // Returns the index of the next entry to read.
  size_t FillInOrder(ETraceList list, size_t index, size_t count, const char*& p, const char* end);
  // Makes list `to` a copy of list `from` of the other history (which may
  // be this one).
  void CopyList(ETraceList to, const CTraceHistory& other, ETraceList from);

 private:
  // The five texts of one point, packed one after another, with their
  // lengths. Bytes past the texts stay zero, so that two records with the
  // same texts are the same bytes. A point whose texts do not fit has
  // kSpilled as its first length and its index in m_pSpill in the bytes.
  struct CPoint {
    static constexpr size_t kBytes = 11;
    static constexpr uint8_t kSpilled = 0xFF;
    uint8_t m_nLength[kTraceLists] = {};
    char m_chText[kBytes] = {};

    bool Spilled() const { return m_nLength[0] == kSpilled; }
    uint32_t SpillIndex() const {
      uint32_t index;
      std::memcpy(&index, m_chText, sizeof index);
      return index;
    }
  };
  static_assert(sizeof(CPoint) == 16);
  template <size_t kList>
  size_t FillListInOrder(size_t index, size_t count, const char*& p, const char* end);
  using CSpilled = std::array<std::string, kTraceLists>;

  std::string_view PointText(const CPoint& point, size_t list) const;
  bool SamePoint(const CPoint& a, const CTraceHistory& other, const CPoint& b) const;
  void Spill(CPoint& point);
  // Points past every list's end are dropped.
  void TrimPoints();

  std::vector<CPoint> m_points;
  uint32_t m_nLength[kTraceLists] = {};
  std::unique_ptr<std::vector<CSpilled>> m_pSpill;  // only for points that do not fit
};

inline size_t CTraceList::size() const { return m_pHistory->ListSize(m_eList); }
inline std::string_view CTraceList::operator[](size_t index) const {
  return m_pHistory->Text(index, m_eList);
}
inline std::string_view CTraceList::CIterator::operator*() const {
  return m_pHistory->Text(m_nIndex, m_eList);
}

inline std::string_view CTraceHistory::PointText(const CPoint& point, size_t list) const {
  if (point.Spilled()) return (*m_pSpill)[point.SpillIndex()][list];
  size_t offset = 0;
  for (size_t i = 0; i < list; ++i) offset += point.m_nLength[i];
  return std::string_view(point.m_chText + offset, point.m_nLength[list]);
}

inline void CTraceHistory::SetTextInOrder(size_t index, ETraceList which, std::string_view text) {
  CPoint& point = m_points[index];
  const auto list = static_cast<size_t>(which);
  if (!point.Spilled()) {
    // The texts before this one are all there is: this one goes behind them.
    size_t used = 0;
    for (size_t i = 0; i < list; ++i) used += point.m_nLength[i];
    if (used + text.size() <= CPoint::kBytes) {
      for (size_t i = 0; i < text.size(); ++i) point.m_chText[used + i] = text[i];
      point.m_nLength[list] = static_cast<uint8_t>(text.size());
      return;
    }
  }
  SetText(index, which, text);
}

inline std::string_view CTraceHistory::Text(size_t index, ETraceList list) const {
  return PointText(m_points[index], static_cast<size_t>(list));
}

}  // namespace hibinote
