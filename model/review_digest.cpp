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

// The places of the texts the review reads, from the table of the item's
// texts; all of them come before the history lists.
constexpr size_t At(std::string CSceduleData::*member) {
  // The results initialise constexpr variables, so a text placed after the history reaches the
  // throw during constant evaluation and stops the build; nothing is thrown at run time.
  const size_t at = ItemTextIndex(member);
  return at < kTextsBeforeTrace ? at : throw "a text the review reads follows the history";
}
constexpr size_t kYear = At(&CSceduleData::m_strYear);
constexpr size_t kMonth = At(&CSceduleData::m_strMonth);
constexpr size_t kDay = At(&CSceduleData::m_strDay);
constexpr size_t kProgress = At(&CSceduleData::m_strProgress);
constexpr size_t kCheckYear = At(&CSceduleData::m_strCheckYear);
constexpr size_t kCheckMonth = At(&CSceduleData::m_strCheckMonth);
constexpr size_t kCheckDay = At(&CSceduleData::m_strCheckDay);
// The record's texts, in its order (that of CReviewFacts).
constexpr size_t kRecordTexts[] = {At(&CSceduleData::m_strTitle), kProgress, At(&CSceduleData::m_strAmPm),
                                   At(&CSceduleData::m_strHour), At(&CSceduleData::m_strMinute)};

}  // namespace

void CReviewDigest::Clear() {
  m_records.clear();
  m_pBytes.reset();
  std::string().swap(m_strHeld);
  m_pBase = nullptr;
  m_bFromDocument = false;
  m_pDoc = std::make_unique<CSceduleDoc>();
  DropCut();
}

// A list cut keeps its count (one, or none when empty) and its last string
// as stored; its tag, before the count, is kept as it was, so each object
// keeps its index and a back-reference still finds its list.
void CReviewDigest::CutList(const CArchiveReader& ar, const CArchiveReader::CListLook& look) {
  if (!m_bKeepCut || look.m_pCount == nullptr) return;
  const char* const end = m_pBase + ar.Position();
  m_strCut.append(m_pCutFrom, look.m_pCount);
  const char count[2] = {static_cast<char>(look.m_nCount > 0 ? 1 : 0), 0};
  m_strCut.append(count, 2);
  if (look.m_pLast != nullptr) m_strCut.append(look.m_pLast, end);
  m_pCutFrom = end;
}

// An item's body, in the order CSceduleData::Serialize reads it: the
// texts of the table, the history lists after the first kTextsBeforeTrace.
void CReviewDigest::ReadRecord(CArchiveReader& ar, CRecord& r) {
  static_assert(std::size(kRecordTexts) == kTexts);
  const char* base = m_pBase;
  std::string_view texts[kTextsBeforeTrace];
  ar.ReadStringViews(texts, kTextsBeforeTrace);
  for (size_t t = 0; t < kTexts; ++t) {
    const std::string_view text = texts[kRecordTexts[t]];
    r.m_nOffset[t] = static_cast<uint32_t>(text.data() - base);
    r.m_nLength[t] = static_cast<uint16_t>(text.size());
  }
  CReviewNumbers& f = r.m_numbers;
  f.m_nYear = ReadNumber(texts[kYear]);
  f.m_nMonth = ReadNumber(texts[kMonth]);
  f.m_nDay = ReadNumber(texts[kDay]);
  f.m_nProgress = ReadNumber(texts[kProgress]);
  f.m_bDone = IsDoneProgress(texts[kProgress]);
  f.m_nCheckYear = ReadNumber(texts[kCheckYear]);
  f.m_nCheckMonth = ReadNumber(texts[kCheckMonth]);
  f.m_nCheckDay = ReadNumber(texts[kCheckDay]);
  // The history: year, month and day lists (their newest point), plan, actual.
  const CArchiveReader::CListLook year = ar.LookAtStringArray();
  CutList(ar, year);
  const CArchiveReader::CListLook month = ar.LookAtStringArray();
  CutList(ar, month);
  const CArchiveReader::CListLook day = ar.LookAtStringArray();
  CutList(ar, day);
  CutList(ar, ar.LookAtStringArray());
  CutList(ar, ar.LookAtStringArray());
  f.m_bTraced = year.m_nCount > 0 && month.m_nCount > 0 && day.m_nCount > 0;
  f.m_nTraceYear = year.m_nCount > 0 ? ReadNumber(year.m_strLast) : 0;
  f.m_nTraceMonth = month.m_nCount > 0 ? ReadNumber(month.m_strLast) : 0;
  f.m_nTraceDay = day.m_nCount > 0 ? ReadNumber(day.m_strLast) : 0;
  ar.ReadStringViews(texts, kItemTexts.size() - kTextsBeforeTrace);
  f.m_nReviewMode = static_cast<int16_t>(ar.ReadWord());
}

EFileError CReviewDigest::Walk(size_t size, int* errNo) {
  CArchiveReader ar(std::string_view(m_pBase, size));
  const CSceduleDoc::CItemBodyReader readItem = [this](CArchiveReader& body, size_t index, size_t count) {
    if (index == 0) m_records.reserve(count);
    ReadRecord(body, m_records.emplace_back());
  };
  DropCut();
  m_pCutFrom = m_pBase;
  const EFileError error = m_pDoc->LoadFrom(ar, errNo, readItem);
  if (m_bKeepCut && error == EFileError::None) m_strCut.append(m_pCutFrom, m_pBase + size);
  m_pCutFrom = nullptr;
  return error;
}

EFileError CReviewDigest::LoadCut(std::string held, size_t from) {
  Clear();
  if (from > held.size() || held.size() - from > WalkLimit(kWholeReadLimit)) return EFileError::BadClass;
  m_strHeld = std::move(held);
  m_pBase = m_strHeld.data() + from;
  const bool keep = m_bKeepCut;
  m_bKeepCut = false;
  const EFileError error = Walk(m_strHeld.size() - from, nullptr);
  m_bKeepCut = keep;
  if (error != EFileError::None) Clear();
  return error;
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
    m_pBase = m_pBytes.get();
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
  const CFileResult result = file.Open(path);
  if (!result.Ok()) return result;
  return Load(file, path, wholeReadLimit);
}

CFileResult CReviewDigest::Load(const CInputFile& file, const std::string& path, uint64_t wholeReadLimit) {
  Clear();
  CFileResult result;
  result.m_strPath = path;
  if (file.Size() > WalkLimit(wholeReadLimit)) {
    m_bFromDocument = true;
    result = m_pDoc->Load(path);
    if (!result.Ok()) Clear();
    return result;
  }
  try {
    // Read straight into the digest's own buffer.
    m_pBytes.reset(new char[file.Size()]);
    m_pBase = m_pBytes.get();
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
  const char* base = m_pBase;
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
