/*
 * Moves an item's texts and history between memory and an archive, and compares, copies and dates
 * them. The table kItemTexts drives the constructor, both Serialize directions, SameBody and
 * CopyDialogFields, so one order of members serves them all. In the archive the five history lists
 * stand among the texts, at index kTextsBeforeTrace, and the review mode comes last.
 */
#include "schedule_data.h"

#include <algorithm>

#include "archive.h"
#include "item_texts.h"
#include "text_number.h"

namespace hibinote {

CSceduleData::CSceduleData(std::string priority, std::string year, std::string month, std::string day,
                           std::string amPm, std::string hour, std::string minute, std::string title,
                           std::string progress, std::string memo, std::string person, std::string checkYear,
                           std::string checkMonth, std::string checkDay, std::string checkPlan,
                           std::string appPath, std::string appParam, int16_t reviewMode)
    : m_nReviewMode(reviewMode) {
  // The arguments come in the table's order.
  std::string* texts[] = {&priority,   &year,     &month,     &day,     &amPm,    &hour,
                          &minute,     &title,    &progress,  &memo,    &person,  &checkYear,
                          &checkMonth, &checkDay, &checkPlan, &appPath, &appParam};
  // Only the number of texts is checked here. Two swapped entries would still compile and put each
  // text into the other's member.
  static_assert(std::size(texts) == kItemTexts.size());
  for (size_t i = 0; i < kItemTexts.size(); ++i) this->*kItemTexts[i].m_pMember = std::move(*texts[i]);
}

void CSceduleData::Serialize(CArchiveWriter& ar) const {
  for (size_t i = 0; i < kItemTexts.size(); ++i) {
    // The reading Serialize splits at the same index, and CSceduleDoc::WalkFrom skips a body in
    // this order, so a change of layout has to be made in all three.
    if (i == kTextsBeforeTrace) {
      for (size_t list = 0; list < kTraceLists; ++list) ar.WriteStringArray(m_trace.List(ETraceList(list)));
    }
    ar.WriteString(this->*kItemTexts[i].m_pMember);
  }
  // The cast keeps the bit pattern: -1 is written as 0xFFFF and the reader's cast turns it back
  // into -1.
  ar.WriteWord(static_cast<uint16_t>(m_nReviewMode));
}

void CSceduleData::Serialize(CArchiveReader& ar) {
  // The lists are read in order onto an empty history.
  m_trace.Clear();
  for (size_t i = 0; i < kItemTexts.size(); ++i) {
    if (i == kTextsBeforeTrace) {
      for (size_t list = 0; list < kTraceLists; ++list) ar.ReadStringArray(m_trace, ETraceList(list));
    }
    ar.ReadStringInto(this->*kItemTexts[i].m_pMember);
  }
  m_nReviewMode = static_cast<int16_t>(ar.ReadWord());
}

bool CSceduleData::SameBody(const CSceduleData& o) const {
  for (const CItemText& text : kItemTexts) {
    if (this->*text.m_pMember != o.*text.m_pMember) return false;
  }
  return m_nReviewMode == o.m_nReviewMode && SameTrace(o);
}

bool CSceduleData::SameTrace(const CSceduleData& o) const { return m_trace == o.m_trace; }

void CSceduleData::CopyTrace(const CSceduleData& o) { m_trace = o.m_trace; }

void CopyDialogFields(const CSceduleData& from, CSceduleData& to) {
  for (const CItemText& text : kItemTexts) {
    // The memo of the target stays as it is, and so do its history and UID, which are not in the
    // table's loop.
    if (text.m_pMember != &CSceduleData::m_strMemo) to.*text.m_pMember = from.*text.m_pMember;
  }
  to.m_nReviewMode = from.m_nReviewMode;
}

void CSceduleData::RestartTrace(const CDate& today) {
  m_trace.Clear();
  m_trace.Append(PlainText(TwoDigitYear(today.m_nYear)), PlainText(today.m_nMonth), PlainText(today.m_nDay),
                 "0", "0");
}

void CSceduleData::AddTracePoint() {
  m_trace.Append(m_strCheckYear, m_strCheckMonth, m_strCheckDay, m_strCheckPlan, m_strProgress);
}

void CSceduleData::SetLastTraceActual(std::string_view actual) {
  // The length of the actual list itself is used, not TraceCount(), since lists read from a file
  // may differ in length. Without the test for 0, count - 1 would wrap to the largest size_t.
  const size_t count = m_trace.ListSize(ETraceList::Actual);
  if (count != 0) m_trace.SetText(count - 1, ETraceList::Actual, actual);
}

bool CSceduleData::IsComplete() const { return IsDoneProgress(m_strProgress); }

long CSceduleData::DayNumber() const { return TextDayNumber(m_strYear, m_strMonth, m_strDay); }

long CSceduleData::CheckDayNumber() const {
  return TextDayNumber(m_strCheckYear, m_strCheckMonth, m_strCheckDay);
}

long CSceduleData::TraceDayNumber(size_t index) const {
  // TraceCount() covers complete points only, so year, month and day all exist below it; any other
  // index gives day number 0.
  if (index >= TraceCount()) return 0;
  return TextDayNumber(m_trace.Text(index, ETraceList::Year), m_trace.Text(index, ETraceList::Month),
                       m_trace.Text(index, ETraceList::Day));
}

}  // namespace hibinote
