#pragma once
// The property the file reader and writer must keep for any bytes at all:
// whatever loads must save, the saved bytes must load to the same content,
// and saving that again must give the same bytes. Shared by the fuzz target
// and the regression test, so a finding replays exactly as it was found.

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "model/archive.h"
#include "model/file_error.h"
#include "model/schedule_doc.h"

namespace hibinote {

// Loads the bytes as a file read through a small buffer, as opening a file
// does; false when no in-memory file can be made.
inline bool LoadThroughFile(std::string_view bytes, CSceduleDoc& doc, EFileError& error) {
  const int fd = ::memfd_create("hibinote-oracle", MFD_CLOEXEC);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  {
    // A buffer size that varies with the input moves the refills around.
    CArchiveReader ar(fd, bytes.size(), CArchiveReader::kMinBufferSize + bytes.size() % 61);
    error = doc.LoadFrom(ar);
  }
  ::close(fd);
  return true;
}

// True when the property holds (also when the bytes do not load at all);
// otherwise false with the broken step in *why.
inline bool RoundTripHolds(std::string_view bytes, std::string* why) {
  auto fail = [why](std::string text) {
    if (why != nullptr) *why = std::move(text);
    return false;
  };

  CSceduleDoc first;
  const EFileError loaded = first.LoadFromBytes(bytes);
  CSceduleDoc viaFile;
  EFileError viaFileError = EFileError::None;
  if (LoadThroughFile(bytes, viaFile, viaFileError)) {
    if (viaFileError != loaded) {
      return fail(std::string("read from a file the bytes give ") + FileErrorName(viaFileError) +
                  " instead of " + FileErrorName(loaded));
    }
    if (loaded == EFileError::None && !viaFile.SameContent(first)) {
      return fail("read from a file the bytes load to other content");
    }
  }
  if (loaded != EFileError::None) {
    // A refused file must leave the document as it was.
    if (!first.SameContent(CSceduleDoc())) return fail("a refused load changed the document");
    return true;
  }

  std::string saved;
  const EFileError savedError = first.SaveToBytes(saved);
  if (savedError != EFileError::None) {
    return fail(std::string("a loaded document does not save: ") + FileErrorName(savedError));
  }

  CSceduleDoc second;
  const EFileError reloaded = second.LoadFromBytes(saved);
  if (reloaded != EFileError::None) {
    return fail(std::string("the saved bytes do not load: ") + FileErrorName(reloaded));
  }
  if (!second.SameContent(first)) return fail("the saved bytes load to other content");

  std::string savedAgain;
  const EFileError againError = second.SaveToBytes(savedAgain);
  if (againError != EFileError::None) {
    return fail(std::string("the reloaded document does not save: ") + FileErrorName(againError));
  }
  if (savedAgain != saved) return fail("saving the reloaded document gives other bytes");

  // The writer's output is exactly one body: one byte less must be cut short.
  if (!saved.empty()) {
    CSceduleDoc cut;
    const EFileError cutError = cut.LoadFromBytes(std::string_view(saved).substr(0, saved.size() - 1));
    if (cutError != EFileError::EndOfFile) {
      return fail(std::string("the saved bytes less the last one give ") + FileErrorName(cutError) +
                  " instead of EndOfFile");
    }
  }
  return true;
}

}  // namespace hibinote
