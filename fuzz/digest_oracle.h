#pragma once
// The second property for any bytes: the review digest (what the command-
// line agenda reads instead of a document) accepts and refuses exactly
// what a document load does, with the same error, and sees the same items
// and settings, whether it walks the bytes itself or, over its size limit,
// looks at a loaded document; and a digest of the file with its histories
// cut sees the same. Shared by the fuzz target and the regression test.

#include <string>
#include <string_view>

#include "model/file_error.h"
#include "model/review.h"
#include "model/review_digest.h"
#include "model/schedule_doc.h"

namespace hibinote {

inline bool DigestAgreesWith(const CSceduleDoc& doc, EFileError loaded, const CReviewDigest& digest,
                             EFileError digested, const char* how, std::string* why) {
  auto fail = [why, how](std::string text) {
    if (why != nullptr) *why = std::string(how) + ": " + text;
    return false;
  };
  if (digested != loaded) {
    return fail(std::string("the digest gives ") + FileErrorName(digested) + " where a load gives " +
                FileErrorName(loaded));
  }
  if (loaded != EFileError::None) {
    if (digest.ItemCount() != 0) return fail("a refused digest kept items");
    return true;
  }
  if (digest.ItemCount() != static_cast<size_t>(doc.ItemCount())) return fail("the digest has another count");
  for (int i = 0; i < doc.ItemCount(); ++i) {
    if (!(digest.Item(static_cast<size_t>(i)) == ReviewFacts(doc.Item(i)))) {
      return fail("the digest sees item " + std::to_string(i) + " otherwise");
    }
  }
  const CSceduleDoc& s = digest.Settings();
  if (s.m_strFollowUp != doc.m_strFollowUp || s.m_strFollowDays != doc.m_strFollowDays ||
      s.m_strFollowProgress != doc.m_strFollowProgress || s.m_strAutoDelete != doc.m_strAutoDelete ||
      s.m_strPassword != doc.m_strPassword) {
    return fail("the digest has other settings");
  }
  return true;
}

inline bool DigestAgrees(std::string_view bytes, std::string* why) {
  CSceduleDoc doc;
  const EFileError loaded = doc.LoadFromBytes(bytes);
  CReviewDigest walked;
  walked.KeepCut(true);
  const EFileError walkedError = walked.LoadFromBytes(bytes);
  if (!DigestAgreesWith(doc, loaded, walked, walkedError, "walked", why)) return false;
  // The file with its histories cut stands for it: the same digest.
  if (walkedError == EFileError::None) {
    if (walked.Cut().size() > bytes.size()) {
      if (why != nullptr) *why = "the cut is longer than the file";
      return false;
    }
    CReviewDigest cut;
    const EFileError cutError = cut.LoadCut(walked.Cut(), 0);
    if (!DigestAgreesWith(doc, loaded, cut, cutError, "cut", why)) return false;
  } else if (!walked.Cut().empty()) {
    if (why != nullptr) *why = "a refused walk kept a cut";
    return false;
  }
  CReviewDigest viaDocument;
  const EFileError viaDocumentError = viaDocument.LoadFromBytes(bytes, 0);
  return DigestAgreesWith(doc, loaded, viaDocument, viaDocumentError, "through a document", why);
}

}  // namespace hibinote
