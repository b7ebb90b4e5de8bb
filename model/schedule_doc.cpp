/*
 * Reads, writes and edits one open schedule. Every reading path ends in LoadWith, which parses
 * into a fresh document and takes over its contents only when the whole parse succeeded; Load then
 * adds the item identities, while LoadBody and the walks leave them out. Saving goes the other
 * way, from Serialize to bytes in memory, to the schedule file and last to the identity file. The
 * selection flags are kept in step with the item list by GrowSelectFlags.
 */
#include "schedule_doc.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "archive.h"
#include "input_file.h"
#include "item_texts.h"

namespace hibinote {

// The entries follow the order of EColor, and Read completes a short table from the same
// positions. Rgb(128, 0, 128), for example, is 128 + 128 * 65536 = 8388736.
const std::vector<uint32_t>& DefaultColors() {
  static const std::vector<uint32_t> colors = {
      Rgb(255, 0, 0),     Rgb(128, 0, 128), Rgb(0, 128, 0),     Rgb(0, 0, 128), Rgb(0, 0, 0),
      Rgb(255, 255, 255), Rgb(0, 0, 128),   Rgb(255, 255, 255), Rgb(0, 0, 128), Rgb(0, 0, 128),
  };
  return colors;
}

std::string ScramblePassword(std::string_view plain) {
  std::string stored(plain);
  for (size_t i = 0; i < stored.size(); ++i) {
    // The sum is cut to its low byte: at position 0, 0x41 becomes 0x88, while 0xFF gives 0x146 and
    // is stored as 0x46.
    stored[i] = static_cast<char>((static_cast<uint8_t>(stored[i]) + i + kPasswordScrambleKey) & 0xFF);
  }
  return stored;
}

std::string UnscramblePassword(std::string_view stored) {
  std::string plain(stored);
  for (size_t i = 0; i < plain.size(); ++i) {
    // The subtraction may wrap below zero, but the mask keeps the right byte: 0x46 at position 0
    // gives 0xFF again.
    plain[i] = static_cast<char>((static_cast<uint8_t>(plain[i]) - i - kPasswordScrambleKey) & 0xFF);
  }
  return plain;
}

CSceduleDoc::CSceduleDoc()
    : m_pColorArray(DefaultColors()), m_szSelect(kMinSelectFlags, '0'), m_strSubTitle(kDefaultSubTitle) {}

// The file has no field names, so the order of these calls is the format, and Read has to take the
// fields in the same order.
void CSceduleDoc::Serialize(CArchiveWriter& ar) const {
  ar.WriteString(m_strDateSep);
  ar.WriteObjectTag(EClass::ObArray);
  ar.WriteCount(m_pItemArray.size());
  for (const auto& item : m_pItemArray) {
    ar.WriteObjectTag(EClass::SceduleData);
    item->Serialize(ar);
  }
  ar.WriteString(m_strFollowUp);
  ar.WriteString(m_strFollowDays);
  ar.WriteString(m_strFollowProgress);
  ar.WriteString(m_strAutoDelete);
  ar.WriteDWordArray(m_pColorArray);
  ar.WriteString(m_strReserved);
  ar.WriteObjectTag(EClass::ListFont);
  m_pListFont.Serialize(ar);
  ar.WriteString(m_strSubTitle);
  ar.WriteString(ScramblePassword(m_strPassword));
}

void CSceduleDoc::Serialize(CArchiveReader& ar) { Read(ar, nullptr); }

// Fills this object directly and throws on a bad file, which can leave it half read. LoadWith
// therefore calls it on a fresh document. With a readItem the item array stays empty.
void CSceduleDoc::Read(CArchiveReader& ar, const CItemBodyReader* readItem) {
  m_strDateSep = ar.ReadString();
  ar.ReadNewObjectTag(EClass::ObArray);
  const size_t count = ar.ReadCount(2);
  m_pItemArray.clear();
  m_vReadDigests.clear();
  if (readItem == nullptr) {
    m_pItemArray.reserve(count);
    m_vReadDigests.reserve(count);
  }
  // An item and its five lists each take an index, the rest of the file
  // fewer than 16; the table stops at the limit.
  ar.ReserveObjects(std::min<size_t>(6 * count + 16, kObjectIndexAfterLimit + 1));
  for (size_t i = 0; i < count; ++i) {
    ar.ReadNewObjectTag(EClass::SceduleData);
    if (readItem != nullptr) {
      (*readItem)(ar, i, count);
      continue;
    }
    // Read in place: later history lists may refer back to this item's.
    m_pItemArray.push_back(std::make_unique<CSceduleData>());
    if (!m_bTakeDigests) {
      m_pItemArray.back()->Serialize(ar);
      continue;
    }
    ar.BeginDigest();
    m_pItemArray.back()->Serialize(ar);
    uint64_t digest = 0;
    // When the reader can give no digest, it is computed from the item just built, so that while
    // digests are taken each item has one at its own index.
    if (!ar.TakeDigest(digest)) digest = ItemBodyDigest(*m_pItemArray.back());
    m_vReadDigests.push_back(digest);
  }
  // Back-referenced lists use fewer indices; a document must stay savable.
  if (count > static_cast<size_t>(kMaxItems)) throw CArchiveException{EFileError::BadIndex};
  m_strFollowUp = ar.ReadString();
  m_strFollowDays = ar.ReadString();
  m_strFollowProgress = ar.ReadString();
  m_strAutoDelete = ar.ReadString();
  ar.ReadDWordArray(m_pColorArray);
  // A short table is completed with the defaults; a longer one is kept.
  const auto& defaults = DefaultColors();
  for (size_t i = m_pColorArray.size(); i < defaults.size(); ++i) m_pColorArray.push_back(defaults[i]);
  m_strReserved = ar.ReadString();
  ar.ReadNewObjectTag(EClass::ListFont);
  m_pListFont.Serialize(ar);
  m_strSubTitle = ar.ReadString();
  m_strPassword = UnscramblePassword(ar.ReadString());
  GrowSelectFlags();
}

EFileError CSceduleDoc::LoadFrom(CArchiveReader& ar, int* errNo) { return LoadWith(ar, errNo, nullptr); }

EFileError CSceduleDoc::LoadFrom(CArchiveReader& ar, int* errNo, const CItemBodyReader& readItem) {
  return LoadWith(ar, errNo, &readItem);
}

EFileError CSceduleDoc::LoadWith(CArchiveReader& ar, int* errNo, const CItemBodyReader* readItem) {
  CSceduleDoc fresh;
  // The fresh document starts with the flag off; without this copy it would take no digests and
  // Load would have none to match by.
  fresh.m_bTakeDigests = m_bTakeDigests;
  try {
    fresh.Read(ar, readItem);
  } catch (const CArchiveException& e) {
    // The system error is passed on only for archive exceptions; on success or lack of memory the
    // caller's value stays untouched.
    if (errNo != nullptr) *errNo = e.m_nErrno;
    return e.m_eError;
  } catch (const std::bad_alloc&) {
    return EFileError::OutOfMemory;
  }
  // Take the persistent contents; the transient state starts afresh.
  m_pItemArray = std::move(fresh.m_pItemArray);
  m_vReadDigests = std::move(fresh.m_vReadDigests);
  m_strDateSep = std::move(fresh.m_strDateSep);
  m_strFollowUp = std::move(fresh.m_strFollowUp);
  m_strFollowDays = std::move(fresh.m_strFollowDays);
  m_strFollowProgress = std::move(fresh.m_strFollowProgress);
  m_strAutoDelete = std::move(fresh.m_strAutoDelete);
  m_pColorArray = std::move(fresh.m_pColorArray);
  m_strReserved = std::move(fresh.m_strReserved);
  m_pListFont = std::move(fresh.m_pListFont);
  m_strSubTitle = std::move(fresh.m_strSubTitle);
  m_strPassword = std::move(fresh.m_strPassword);
  m_szSelect = std::move(fresh.m_szSelect);
  // The flags taken over are all '0', so the count restarts at 0 and the upper bound at 1023.
  m_nSelCount = 0;
  m_nSelLast = kMinSelectFlags - 1;
  m_pDueTodayList.clear();
  m_pFollowUpList.clear();
  // These two lists hold plain pointers, and replacing m_pItemArray has destroyed the old items,
  // so entries left here could dangle.
  m_pOverdueItems.clear();
  m_pCheckPointItems.clear();
  return EFileError::None;
}

EFileError CSceduleDoc::LoadFromBytes(std::string_view bytes) {
  CArchiveReader ar(bytes);
  return LoadFrom(ar);
}

CFileResult CSceduleDoc::Load(const std::string& path) {
  // The identities are matched by digests the body's reading takes.
  m_bTakeDigests = true;
  const CFileResult result = LoadBody(path);
  // Switched off on failure as well, since LoadBody returns its errors; later readings through
  // other methods then take no digests.
  m_bTakeDigests = false;
  if (result.Ok()) {
    m_identityResult = {};
    try {
      // Needs the items already in place and the digests in item order, so it can run only after
      // LoadBody succeeded. A failure from here on does not change the returned result.
      m_identityMatch = LoadItemIdentity(path, *this, &m_vReadDigests);
      m_vReadDigests = {};
      // Made once, kept from then on: even a command that only reads the
      // schedule leaves the identities it had to make.
      if (m_identityMatch.m_nMade > 0 || m_identityMatch.m_bOutdated) {
        m_identityResult = SaveItemIdentity(path, *this);
      }
    } catch (const std::bad_alloc&) {
      m_identityResult = {EFileError::OutOfMemory, ENOMEM, ItemIdentityPath(path)};
    }
  }
  return result;
}

EFileError CSceduleDoc::WalkFrom(CArchiveReader& ar, int* errNo, size_t& items) {
  items = 0;
  // An item's body in the order CSceduleData::Serialize reads it.
  const CItemBodyReader passOver = [&items](CArchiveReader& body, size_t, size_t count) {
    // Set again for each item, but never for a schedule without items, which is why the count is
    // zeroed before the reading.
    items = count;
    body.SkipStrings(kTextsBeforeTrace);
    for (size_t list = 0; list < kTraceLists; ++list) body.SkipStringArray();
    body.SkipStrings(kItemTexts.size() - kTextsBeforeTrace);
    body.ReadWord();
  };
  // A successful walk replaces this document's contents: its settings are the file's and its item
  // array is empty, even when items is above 0.
  const EFileError error = LoadFrom(ar, errNo, passOver);
  // The count was already set at the first item, so an error further on has to take it back.
  if (error != EFileError::None) items = 0;
  return error;
}

CFileResult CSceduleDoc::WalkBody(const std::string& path, size_t& items) {
  items = 0;
  return ReadBody(path,
                  [this, &items](CArchiveReader& ar, int* errNo) { return WalkFrom(ar, errNo, items); });
}

CFileResult CSceduleDoc::LoadBody(const std::string& path) {
  return ReadBody(path, [this](CArchiveReader& ar, int* errNo) { return LoadFrom(ar, errNo); });
}

CFileResult CSceduleDoc::ReadBody(const std::string& path,
                                  const std::function<EFileError(CArchiveReader&, int*)>& read) {
  CInputFile file;
  CFileResult result = file.Open(path);
  if (!result.Ok()) return result;
  try {
    // The body is read as the parse asks for it; bytes after it are never read.
    CArchiveReader ar(file.Fd(), file.Size());
    result.m_eError = read(ar, &result.m_nErrno);
  } catch (const std::bad_alloc&) {
    result.m_eError = EFileError::OutOfMemory;
  }
  // A permission error that shows up only while reading is reported as denied access instead of a
  // general read fault.
  if (result.m_eError == EFileError::ReadFault && (result.m_nErrno == EACCES || result.m_nErrno == EPERM)) {
    result.m_eError = EFileError::AccessDeniedRead;
  }
  if (result.Ok()) {
    m_strPathName = path;
    m_bModified = false;
  }
  return result;
}

EFileError CSceduleDoc::SaveToBytes(std::string& out) const {
  out.clear();
  try {
    CArchiveWriter ar;
    Serialize(ar);
    out = ar.TakeData();
  } catch (const CArchiveException& e) {
    return e.m_eError;
  } catch (const std::bad_alloc&) {
    return EFileError::OutOfMemory;
  }
  return EFileError::None;
}

CFileResult CSceduleDoc::Save(const std::string& path, const CFileOps& ops) {
  CFileResult result{EFileError::None, 0, path};
  try {
    EnsureItemUids(*this);
    std::string bytes;
    result.m_eError = SaveToBytes(bytes);
    // The file is touched only once the whole schedule has been serialized in memory, so a
    // serialization error leaves it alone.
    if (result.Ok()) result = WriteFileAtomically(path, bytes, ops);
  } catch (const std::bad_alloc&) {
    result = {EFileError::OutOfMemory, ENOMEM, path};
  }
  if (result.Ok()) {
    m_strPathName = path;
    m_bModified = false;
    m_identityResult = {};
    try {
      // An empty schedule has nothing to identify, unless a file of
      // earlier items is there to be made right.
      struct stat st {};
      // lstat does not follow links, so a symbolic link at that path counts as present even if its
      // target is gone.
      if (ItemCount() > 0 || ::lstat(ItemIdentityPath(path).c_str(), &st) == 0) {
        m_identityResult = SaveItemIdentity(path, *this);
      }
    } catch (const std::bad_alloc&) {
      m_identityResult = {EFileError::OutOfMemory, ENOMEM, ItemIdentityPath(path)};
    }
  }
  return result;
}

bool CSceduleDoc::SameContent(const CSceduleDoc& o) const {
  if (m_pItemArray.size() != o.m_pItemArray.size()) return false;
  // Items are compared position by position, so the same items in another order count as different
  // content. The size test above keeps the index valid for both arrays.
  for (size_t i = 0; i < m_pItemArray.size(); ++i) {
    if (!m_pItemArray[i]->SameBody(*o.m_pItemArray[i])) return false;
  }
  return m_strDateSep == o.m_strDateSep && m_strFollowUp == o.m_strFollowUp &&
         m_strFollowDays == o.m_strFollowDays && m_strFollowProgress == o.m_strFollowProgress &&
         m_strAutoDelete == o.m_strAutoDelete && m_pColorArray == o.m_pColorArray &&
         m_strReserved == o.m_strReserved && m_pListFont.SameDescription(o.m_pListFont) &&
         m_strSubTitle == o.m_strSubTitle && m_strPassword == o.m_strPassword;
}

bool CSceduleDoc::AddItem(std::unique_ptr<CSceduleData> item) {
  // At 5459 items the file needs 6 * 5459 + 8 = 32762 indices, below 0x7FFE (32766); one more item
  // would need 32768. A refused item is destroyed with the parameter.
  if (!CanAddItem() || !item) return false;
  m_pItemArray.push_back(std::move(item));
  GrowSelectFlags();
  return true;
}

void CSceduleDoc::RemoveItem(int index) {
  if (index < 0 || index >= ItemCount()) return;
  m_pItemArray.erase(m_pItemArray.begin() + index);
}

bool CSceduleDoc::IsSelected(int index) const {
  // The sign is tested before the cast, because -1 would become a huge size_t. An index past the
  // flags counts as not selected.
  return index >= 0 && static_cast<size_t>(index) < m_szSelect.size() &&
         m_szSelect[static_cast<size_t>(index)] == '1';
}

void CSceduleDoc::SetSelected(int index, bool selected) {
  if (index < 0 || index >= ItemCount()) return;
  char& flag = m_szSelect[static_cast<size_t>(index)];
  // Setting a flag to the value it has must not reach the counter, or selecting a row twice would
  // count it twice.
  if ((flag == '1') == selected) return;
  flag = selected ? '1' : '0';
  m_nSelCount += selected ? 1 : -1;
  // This bound only rises here: selecting 1500 moves it from 1023 to 1500, and deselecting 1500
  // leaves it there.
  if (selected && index > m_nSelLast) m_nSelLast = index;
}

void CSceduleDoc::GrowSelectFlags() {
  // The flags never shrink: 3 items still have 1024 flags, 2000 items get 2000, and flags already
  // set keep their values.
  const size_t needed = std::max(static_cast<size_t>(kMinSelectFlags), m_pItemArray.size());
  if (m_szSelect.size() < needed) m_szSelect.resize(needed, '0');
}

}  // namespace hibinote
