#pragma once
// One open schedule: the items in display order, the per-document settings
// kept in the file, and the transient selection and review state that the
// list view and the commands share.
//
// Invariants: the colour table has at least 10 entries; m_szSelect has a
// flag for every item (and at least 1024); m_nSelCount is the number of
// '1' flags, all of them at or below m_nSelLast and below the item count.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file_error.h"
#include "file_io.h"
#include "item_identity.h"
#include "list_font.h"
#include "program_settings.h"
#include "schedule_data.h"

namespace hibinote {

struct CSize16 {
  int16_t cx = 0;
  int16_t cy = 0;
  bool operator==(const CSize16&) const = default;
};

// Colour value: red + 256 * green + 65536 * blue.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

enum EColor : int {
  kColorOverdue = 0,
  kColorDueToday = 1,
  kColorFollowUp = 2,
  kColorNormal = 3,
  kColorTitle = 4,
  kColorBackground = 5,
  kColorSelectBar = 6,
  kColorSelectText = 7,
  kColorPlanBar = 8,
  kColorActualBar = 9,
  kColorCount = 10,
};

const std::vector<uint32_t>& DefaultColors();

// The password is stored scrambled: byte i as (plain + i + K) mod 256.
// K is this format's constant; files are interchangeable only between
// programs that use the same K. It hides the password from a casual look
// at the file and nothing more.
constexpr uint8_t kPasswordScrambleKey = 0x47;
std::string ScramblePassword(std::string_view plain);
std::string UnscramblePassword(std::string_view stored);

class CSceduleDoc {
 public:
  // The format's index limit: 6n + 8 indices for n items must stay below 0x7FFE.
  static constexpr int kMaxItems = 5459;
  static constexpr int kMinSelectFlags = 1024;

  CSceduleDoc();
  CSceduleDoc(const CSceduleDoc&) = delete;
  CSceduleDoc& operator=(const CSceduleDoc&) = delete;

  // ---- file ----
  void Serialize(CArchiveWriter& ar) const;
  void Serialize(CArchiveReader& ar);

  // Replaces the document's contents by the file's; on failure the
  // document is unchanged. Clears the modified flag on success.
  // Any failure, running out of memory included, comes back as an error.
  // The items take their UIDs from the identity file beside the schedule;
  // when some had to be made afresh, that file is written at once (a
  // failure to write it is only remembered in IdentityResult()).
  CFileResult Load(const std::string& path);
  // The same without the identities: the items keep no UID and nothing is
  // written. For a look at the file that neither needs nor keeps them.
  CFileResult LoadBody(const std::string& path);
  EFileError LoadFromBytes(std::string_view bytes);
  // The same from any reader; errNo receives the system's error of a
  // failed read.
  EFileError LoadFrom(CArchiveReader& ar, int* errNo = nullptr);
  // The same, but each item's body is handed to readItem instead of being
  // built: the file is checked as a load checks it and the settings are
  // taken, while the items stay empty. For a look at a file's items
  // without the cost of building them. readItem is called with the reader
  // at the body of item index of count.
  using CItemBodyReader = std::function<void(CArchiveReader&, size_t index, size_t count)>;
  EFileError LoadFrom(CArchiveReader& ar, int* errNo, const CItemBodyReader& readItem);
  // Reads the file as LoadBody does and refuses exactly what it refuses,
  // with the same error, but builds no item: the settings are taken and
  // each item's body is only passed over. items receives their number.
  // For checking a file at little more than the cost of reading it.
  CFileResult WalkBody(const std::string& path, size_t& items);
  EFileError WalkFrom(CArchiveReader& ar, int* errNo, size_t& items);
  // Writes atomically; on failure the old file stays and the document
  // stays modified. Clears the modified flag on success. Items without a
  // UID get one first; after the schedule the identity file beside it is
  // written (the ops are the schedule's alone). The schedule's result is returned;
  // IdentityResult() tells whether the identity file followed it, and a
  // failed schedule leaves the identity file as it was.
  CFileResult Save(const std::string& path, const CFileOps& ops = CFileOps::Posix());
  EFileError SaveToBytes(std::string& out) const;

  // Same persistent contents (what a save would write to the schedule;
  // the items' UIDs aside).
  bool SameContent(const CSceduleDoc& other) const;

  // The last writing of the identity file by Load or Save (Ok when none
  // was needed), and what the last Load's matching did.
  const CFileResult& IdentityResult() const { return m_identityResult; }
  const CIdentityMatch& IdentityMatch() const { return m_identityMatch; }

  // ---- items ----
  int ItemCount() const { return static_cast<int>(m_pItemArray.size()); }
  CSceduleData& Item(int index) { return *m_pItemArray[static_cast<size_t>(index)]; }
  const CSceduleData& Item(int index) const { return *m_pItemArray[static_cast<size_t>(index)]; }
  bool CanAddItem() const { return ItemCount() < kMaxItems; }
  // Appends at the end; refused (false) at the format's limit.
  bool AddItem(std::unique_ptr<CSceduleData> item);
  void RemoveItem(int index);

  // ---- selection ----
  bool IsSelected(int index) const;
  void SetSelected(int index, bool selected);

  // ---- state ----
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
  const std::string& GetPathName() const { return m_strPathName; }
  void SetPathName(std::string path) { m_strPathName = std::move(path); }

  CSize16 m_sizeDoc{2000, 4000};
  std::vector<std::unique_ptr<CSceduleData>> m_pItemArray;
  std::vector<std::string> m_pDueTodayList;
  std::vector<std::string> m_pFollowUpList;
  std::vector<CSceduleData*> m_pOverdueItems;
  std::vector<CSceduleData*> m_pCheckPointItems;
  std::string m_strDateSep = ".";
  std::vector<uint32_t> m_pColorArray;
  int m_nSelCount = 0;
  int m_nSelLast = kMinSelectFlags - 1;
  std::string m_szSelect;
  int16_t m_bDueToday = 0;
  int16_t m_bFirstDraw = 1;
  int16_t m_bFollowUp = 0;
  int16_t m_bFontChanged = 0;
  int16_t m_bOverdue = 0;
  int16_t m_bCheckPoint = 0;
  std::string m_strFollowDays = " 7";
  std::string m_strFollowProgress = " 0";
  std::string m_strFollowUp = "FALSE";
  std::string m_strAutoDelete;
  std::string m_strSubTitle;
  std::string m_strReserved = "FALSE";
  std::string m_strPassword;  // plain text; scrambled only in the file
  CListFont m_pListFont;
  CSize16 m_sizeBitmap1{16, 16};
  CSize16 m_sizeBitmap2{16, 16};

 private:
  void Read(CArchiveReader& ar, const CItemBodyReader* readItem);
  EFileError LoadWith(CArchiveReader& ar, int* errNo, const CItemBodyReader* readItem);
  // Opens the file and reads its body with read, as LoadBody does.
  CFileResult ReadBody(const std::string& path, const std::function<EFileError(CArchiveReader&, int*)>& read);
  void GrowSelectFlags();

  bool m_bModified = false;
  std::string m_strPathName;
  // The items' body digests (ItemBodyDigest) as the last load took them
  // from the bytes it read: for Load to match the identities by, then let go.
  // Taken only while m_bTakeDigests is set, as Load sets it.
  std::vector<uint64_t> m_vReadDigests;
  bool m_bTakeDigests = false;
  CFileResult m_identityResult;
  CIdentityMatch m_identityMatch;
};

// "スケジュール一覧" in CP932: the default subtitle.
inline constexpr char kDefaultSubTitle[] = "\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5b\x83\x8b\x88\xea\x97\x97";

}  // namespace hibinote
