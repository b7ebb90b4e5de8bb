#include "review_digest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "archive.h"
#include "input_file.h"
#include "item_texts.h"
#include "text_number.h"

namespace hibinote {

namespace {

// The records place texts by 32-bit offsets, and the reader looks at
// lists only in less than 4 GiB: anything larger goes through a document
// whatever limit was asked for.
uint64_t WalkLimit(uint64_t wholeReadLimit) { return std::min<uint64_t>(wholeReadLimit, UINT32_MAX); }

}  // namespace

void CReviewDigest::Clear() {
  m_records.clear();
  m_pBytes.reset();
  m_bFromDocument = false;
  m_pDoc = std::make_unique<CSceduleDoc>();
}

// An item's body, in the order CSceduleData::Serialize reads it (the
// order of kItemTexts, the history lists after the fifteenth text).
void CReviewDigest::ReadRecord(CArchiveReader& ar, CRecord& r) const {
  static_assert(kItemTexts.size() == 17 && kTextsBeforeTrace == 15);
  const char* base = m_pBytes.get();
  const auto place = [&](int at, std::string_view text) {
    r.m_nOffset[at] = static_cast<uint32_t>(text.data() - base);
    r.m_nLength[at] = static_cast<uint16_t>(text.size());
  };
  CReviewNumbers& f = r.m_numbers;
  // priority, year, month, day, amPm, hour, minute, title, progress, memo,
  // person, checkYear, checkMonth, checkDay, checkPlan
  std::string_view texts[kTextsBeforeTrace];
  ar.ReadStringViews(texts, kTextsBeforeTrace);
  place(0, texts[7]);
  place(1, texts[8]);
  place(2, texts[4]);
  place(3, texts[5]);
  place(4, texts[6]);
  f.m_nYear = ReadNumber(texts[1]);
  f.m_nMonth = ReadNumber(texts[2]);
  f.m_nDay = ReadNumber(texts[3]);
  f.m_nProgress = ReadNumber(texts[8]);
  f.m_bDone = IsDoneProgress(texts[8]);
  f.m_nCheckYear = ReadNumber(texts[11]);
  f.m_nCheckMonth = ReadNumber(texts[12]);
  f.m_nCheckDay = ReadNumber(texts[13]);
  // The history: year, month and day lists (their newest point), plan, actual.
  const CArchiveReader::CListLook year = ar.LookAtStringArray();
  const CArchiveReader::CListLook month = ar.LookAtStringArray();
  const CArchiveReader::CListLook day = ar.LookAtStringArray();
  ar.LookAtStringArray();
  ar.LookAtStringArray();
  f.m_bTraced = year.m_nCount > 0 && month.m_nCount > 0 && day.m_nCount > 0;
  f.m_nTraceYear = year.m_nCount > 0 ? ReadNumber(year.m_strLast) : 0;
  f.m_nTraceMonth = month.m_nCount > 0 ? ReadNumber(month.m_strLast) : 0;
  f.m_nTraceDay = day.m_nCount > 0 ? ReadNumber(day.m_strLast) : 0;
  ar.ReadStringViews(texts, 2);  // appPath, appParam
  f.m_nReviewMode = static_cast<int16_t>(ar.ReadWord());
}

EFileError CReviewDigest::Walk(size_t size, int* errNo) {
  CArchiveReader ar(std::string_view(m_pBytes.get(), size));
  const CSceduleDoc::CItemBodyReader readItem = [this](CArchiveReader& body, size_t index, size_t count) {
    if (index == 0) m_records.reserve(count);
    ReadRecord(body, m_records.emplace_back());
  };
  return m_pDoc->LoadFrom(ar, errNo, readItem);
}

EFileError CReviewDigest::LoadFromBytes(std::string_view bytes, uint64_t wholeReadLimit) {
  Clear();
  try {
    if (bytes.size() > WalkLimit(wholeReadLimit)) {
      m_bFromDocument = true;
      const EFileError error = m_pDoc->LoadFromBytes(bytes);
      if (error != EFileError::None) Clear();
      return error;
    }
    m_pBytes.reset(new char[bytes.size()]);
    if (!bytes.empty()) std::memcpy(m_pBytes.get(), bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
    Clear();
    return EFileError::OutOfMemory;
  }
  const EFileError error = Walk(bytes.size(), nullptr);
  if (error != EFileError::None) Clear();
  return error;
}

CFileResult CReviewDigest::Load(const std::string& path, uint64_t wholeReadLimit) {
  Clear();
  CInputFile file;
  CFileResult result = file.Open(path);
  if (!result.Ok()) return result;
  if (file.Size() > WalkLimit(wholeReadLimit)) {
    m_bFromDocument = true;
    result = m_pDoc->Load(path);
    if (!result.Ok()) Clear();
    return result;
  }
  try {
    // Read straight into the digest's own buffer.
    m_pBytes.reset(new char[file.Size()]);
    size_t size = 0;
    result = file.ReadInto(m_pBytes.get(), size);
    result.m_strPath = path;
    if (!result.Ok()) {
      Clear();
      return result;
    }
    result.m_eError = Walk(size, &result.m_nErrno);
  } catch (const std::bad_alloc&) {
    result.m_eError = EFileError::OutOfMemory;
  }
  if (!result.Ok()) Clear();
  return result;
}

size_t CReviewDigest::ItemCount() const {
  return m_bFromDocument ? static_cast<size_t>(m_pDoc->ItemCount()) : m_records.size();
}

CReviewFacts CReviewDigest::Item(size_t index) const {
  if (m_bFromDocument) return ReviewFacts(m_pDoc->Item(static_cast<int>(index)));
  const CRecord& r = m_records[index];
  const char* base = m_pBytes.get();
  const auto text = [&](int t) { return std::string_view(base + r.m_nOffset[t], r.m_nLength[t]); };
  CReviewFacts f;
  static_cast<CReviewNumbers&>(f) = r.m_numbers;
  f.m_strTitle = text(0);
  f.m_strProgress = text(1);
  f.m_strAmPm = text(2);
  f.m_strHour = text(3);
  f.m_strMinute = text(4);
  return f;
}

}  // namespace hibinote
