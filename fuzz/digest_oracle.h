#pragma once
// The second property for any bytes: the review digest (what the command-
// line agenda reads instead of a document) accepts and refuses exactly
// what a document load does, with the same error, and sees the same items
// and settings, whether it walks the bytes itself or, over its size limit,
// looks at a loaded document; and a digest of the file with its histories
// cut sees the same; and so does the walk that builds nothing. Shared by
// the fuzz target and the regression test.

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "model/archive.h"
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

// A walk that builds nothing (what check reads) refuses what the load
// refuses and counts its items, from memory and through a file read with
// the smallest buffer, so that every string and list crosses refills.
inline bool WalkAgrees(const CSceduleDoc& doc, EFileError loaded, std::string_view bytes, std::string* why) {
  const auto agrees = [&](CArchiveReader& ar, const char* how) {
    CSceduleDoc walked;
    size_t items = 99;
    const EFileError error = walked.WalkFrom(ar, nullptr, items);
    std::string text;
    if (error != loaded) {
      text = std::string("the walk gives ") + FileErrorName(error) + " where a load gives " +
             FileErrorName(loaded);
    } else if (items != (loaded == EFileError::None ? static_cast<size_t>(doc.ItemCount()) : 0)) {
      text = "the walk counts " + std::to_string(items) + " items";
    } else if (loaded == EFileError::None &&
               (walked.m_strFollowUp != doc.m_strFollowUp || walked.m_strPassword != doc.m_strPassword)) {
      text = "the walk has other settings";
    }
    if (!text.empty() && why != nullptr) *why = std::string(how) + ": " + text;
    return text.empty();
  };
  CArchiveReader inMemory(bytes);
  if (!agrees(inMemory, "walked in memory")) return false;
  const int fd = ::memfd_create("hibinote-walk", MFD_CLOEXEC);
  if (fd < 0) return true;  // no such files here: the walk in memory has spoken
  bool same = static_cast<size_t>(::write(fd, bytes.data(), bytes.size())) == bytes.size() &&
              ::lseek(fd, 0, SEEK_SET) == 0;
  if (same) {
    CArchiveReader fromFile(fd, bytes.size(), CArchiveReader::kMinBufferSize);
    same = agrees(fromFile, "walked from a file");
  } else if (why != nullptr) {
    *why = "cannot write the walk's file";
  }
  ::close(fd);
  return same;
}

inline bool DigestAgrees(std::string_view bytes, std::string* why) {
  CSceduleDoc doc;
  const EFileError loaded = doc.LoadFromBytes(bytes);
  if (!WalkAgrees(doc, loaded, bytes, why)) return false;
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
