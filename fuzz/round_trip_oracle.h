#pragma once
// The property the file reader and writer must keep for any bytes at all:
// whatever loads must save, the saved bytes must load to the same content,
// and saving that again must give the same bytes. Shared by the fuzz target
// and the regression test, so a finding replays exactly as it was found.

#include <string>
#include <string_view>

#include "model/file_error.h"
#include "model/schedule_doc.h"

namespace hibinote {

// True when the property holds (also when the bytes do not load at all);
// otherwise false with the broken step in *why.
inline bool RoundTripHolds(std::string_view bytes, std::string* why) {
  auto fail = [why](std::string text) {
    if (why != nullptr) *why = std::move(text);
    return false;
  };

  CSceduleDoc first;
  const EFileError loaded = first.LoadFromBytes(bytes);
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
