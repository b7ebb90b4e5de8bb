#pragma once
// A schedule file as the open-time review reads it, for looking without
// opening: the document's settings, and of each item only what the review
// reads (CReviewFacts), its numbers read while its bytes are at hand and
// its texts kept as places in the file's bytes, which the digest holds. The file is checked exactly as a load
// checks it and refused with the same error, but no item is built, so a digest of a large schedule costs
// little more than reading its bytes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive.h"
#include "file_error.h"
#include "input_file.h"
#include "review.h"
#include "schedule_doc.h"

namespace hibinote {

class CReviewDigest {
 public:
  // A file larger than this is loaded as a document instead and its items
  // looked at there: only what its body asks for is read.
  static constexpr uint64_t kWholeReadLimit = uint64_t{64} << 20;

  CReviewDigest() = default;
  CReviewDigest(const CReviewDigest&) = delete;
  CReviewDigest& operator=(const CReviewDigest&) = delete;

  // On failure the digest is empty.
  CFileResult Load(const std::string& path, uint64_t wholeReadLimit = kWholeReadLimit);
  // The same, of a schedule already open as path.
  CFileResult Load(const CInputFile& file, const std::string& path,
                   uint64_t wholeReadLimit = kWholeReadLimit);
  EFileError LoadFromBytes(std::string_view bytes, uint64_t wholeReadLimit = kWholeReadLimit);

  // While asked to, a walk also keeps the bytes it walked with every history
  // list cut to its newest point (a list shared with an earlier one stays a
  // reference to it): a digest of those is this digest, at a fraction of the
  // size, so they can stand in for a long file that has not changed. A file
  // over the limit is looked at through a document and leaves none.
  void KeepCut(bool keep) { m_bKeepCut = keep; }
  const std::string& Cut() const { return m_strCut; }
  void DropCut() { std::string().swap(m_strCut); }
  // Walks bytes kept by Cut, from offset from of held, and holds them.
  EFileError LoadCut(std::string held, size_t from);

  // The document's settings and password. Its items are empty, except for
  // a file over the limit, whose items the facts look at.
  const CSceduleDoc& Settings() const { return *m_pDoc; }

  size_t ItemCount() const;
  // In the file's order; views into the digest.
  CReviewFacts Item(size_t index) const;

 private:
  // The texts of CReviewFacts, in its order, as offsets into the bytes
  // (below the limit, so they fit in 32 bits) and lengths, and its numbers.
  static constexpr size_t kTexts = 5;
  struct CRecord {
    uint32_t m_nOffset[kTexts];
    uint16_t m_nLength[kTexts];
    CReviewNumbers m_numbers;
  };

  void Clear();
  void ReadRecord(CArchiveReader& ar, CRecord& record);
  // Keeps the bytes up to a list read here, then the list cut.
  void CutList(const CArchiveReader& ar, const CArchiveReader::CListLook& look);
  // Reads size bytes at m_pBase as the document the digest stands for.
  EFileError Walk(size_t size, int* errNo);

  std::unique_ptr<CSceduleDoc> m_pDoc = std::make_unique<CSceduleDoc>();
  bool m_bFromDocument = false;  // the file was over the limit
  // The bytes walked: the file's, read into m_pBytes, or a cut held whole.
  std::unique_ptr<char[]> m_pBytes;
  std::string m_strHeld;
  const char* m_pBase = nullptr;
  std::vector<CRecord> m_records;
  bool m_bKeepCut = false;
  std::string m_strCut;
  const char* m_pCutFrom = nullptr;  // the bytes from here are not in the cut yet
};

}  // namespace hibinote
