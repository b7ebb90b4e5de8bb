#include "review_digest.h"

#include <cstring>
#include <new>

#include "archive.h"
#include "input_file.h"
#include "item_texts.h"

namespace hibinote {

namespace {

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
  // priority, year to progress (7), memo, person, checkpoint date (3), checkPlan
  std::string_view texts[kTextsBeforeTrace];
  ar.ReadStringViews(texts, kTextsBeforeTrace);
  for (int at = 0; at < 8; ++at) place(at, texts[1 + at]);
  for (int at = 8; at < 11; ++at) place(at, texts[3 + at]);
  bool traced = true;
  for (int at = 11; at < 14; ++at) {  // history: year, month, day
    const CArchiveReader::CListLook look = ar.LookAtStringArray();
    traced = traced && look.m_nCount > 0;
    place(at, look.m_nCount > 0 ? look.m_strLast : std::string_view(base, 0));
  }
  ar.LookAtStringArray();  // plan
  ar.LookAtStringArray();  // actual
  r.m_bTraced = traced;
  ar.ReadStringViews(texts, 2);  // appPath, appParam
  r.m_nReviewMode = static_cast<int16_t>(ar.ReadWord());
}

EFileError CReviewDigest::LoadFromBytes(std::string_view bytes, uint64_t wholeReadLimit) {
  Clear();
  try {
    if (bytes.size() > wholeReadLimit) {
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
  CArchiveReader ar(std::string_view(m_pBytes.get(), bytes.size()));
  const CSceduleDoc::CItemBodyReader readItem = [this](CArchiveReader& body, size_t index, size_t count) {
    if (index == 0) m_records.reserve(count);
    ReadRecord(body, m_records.emplace_back());
  };
  const EFileError error = m_pDoc->LoadFrom(ar, nullptr, readItem);
  if (error != EFileError::None) Clear();
  return error;
}

CFileResult CReviewDigest::Load(const std::string& path, uint64_t wholeReadLimit) {
  Clear();
  CInputFile file;
  CFileResult result = file.Open(path);
  if (!result.Ok()) return result;
  if (file.Size() > wholeReadLimit) {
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
    CArchiveReader ar(std::string_view(m_pBytes.get(), size));
    const CSceduleDoc::CItemBodyReader readItem = [this](CArchiveReader& body, size_t index, size_t count) {
      if (index == 0) m_records.reserve(count);
      ReadRecord(body, m_records.emplace_back());
    };
    result.m_eError = m_pDoc->LoadFrom(ar, &result.m_nErrno, readItem);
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
  // In the record's order.
  return CReviewFacts{text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8),
                      text(9), text(10), r.m_bTraced, text(11), text(12), text(13), r.m_nReviewMode};
}

}  // namespace hibinote
