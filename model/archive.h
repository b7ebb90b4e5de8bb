#pragma once
// The serialisation archive of schedule files: little-endian numbers,
// length-prefixed strings and tagged object references with a per-file
// index table. Reading failures are thrown as CArchiveException and turned
// into EFileError values at the document's load and save boundary.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_digest.h"
#include "file_error.h"
#include "trace_history.h"

namespace hibinote {

// The serialisable classes a schedule file may contain.
enum class EClass : uint8_t { ObArray, SceduleData, StringArray, DWordArray, ListFont };

struct CArchiveException {
  EFileError m_eError;
  int m_nErrno = 0;  // for ReadFault
};

constexpr uint16_t kTagNull = 0x0000;
constexpr uint16_t kTagNewClass = 0xFFFF;
constexpr uint16_t kTagClassFlag = 0x8000;
// An index may be handed out only while the one after it stays in range.
constexpr uint32_t kMaxClassIndexAfter = 32766;      // class: next index <= this
constexpr uint32_t kObjectIndexAfterLimit = 0x7FFF;  // object: next index < this
constexpr size_t kMaxClassNameLength = 63;
constexpr size_t kMaxStringLength = 0xFFFF;
constexpr size_t kMaxCount = 0xFFFF;

const char* ClassName(EClass cls);
uint16_t ClassSchema(EClass cls);

class CArchiveWriter {
 public:
  void WriteByte(uint8_t value) { m_strData.push_back(static_cast<char>(value)); }
  void WriteWord(uint16_t value);
  void WriteDWord(uint32_t value);
  void WriteString(std::string_view text);  // throws SaveFailed above 65535 bytes
  void WriteCount(size_t count);            // throws SaveFailed above 65535

  // Writes the tag of a new object of the class (with the class itself the
  // first time) and hands out its indices. Throws BadIndex past the limit.
  void WriteObjectTag(EClass cls);

  void WriteStringArray(const std::vector<std::string>& list);
  void WriteStringArray(const CTraceList& list);
  void WriteDWordArray(const std::vector<uint32_t>& list);

  const std::string& Data() const { return m_strData; }
  std::string TakeData() { return std::move(m_strData); }

  // The digest of what is written from BeginDigest to TakeDigest, the
  // object tags aside: of an item, the same as its reading gives.
  void BeginDigest() {
    m_digest = CByteDigest();
    m_nDigestFrom = m_strData.size();
    m_bDigest = true;
  }
  uint64_t TakeDigest();

 private:
  void DigestWritten();
  std::string m_strData;
  CByteDigest m_digest;
  size_t m_nDigestFrom = 0;
  bool m_bDigest = false;
  uint16_t m_nClassIndex[5] = {0, 0, 0, 0, 0};
  uint32_t m_nNextIndex = 1;
};

class CArchiveReader {
 public:
  // Smallest buffer a file reader may use: a class name must fit whole.
  static constexpr size_t kMinBufferSize = 64;
  // Fewer, larger reads: a long file is read at 0.93 times the time of
  // 128 KiB reads, and the buffer still fits the processor's cache.
  static constexpr size_t kDefaultBufferSize = size_t{1} << 19;

  // Reads bytes held in memory.
  explicit CArchiveReader(std::string_view data);
  // Reads a file from its current offset through a buffer, so that only
  // what the parse asks for is read: a huge file costs no more than its
  // body. size is what the file holds from there; declared contents that
  // cannot fit in it are refused before anything is built for them.
  CArchiveReader(int fd, uint64_t size, size_t bufferSize = kDefaultBufferSize);
  CArchiveReader(const CArchiveReader&) = delete;
  CArchiveReader& operator=(const CArchiveReader&) = delete;

  uint8_t ReadByte() {
    if (m_pEnd == m_pNext) Fill(1);
    return static_cast<uint8_t>(*m_pNext++);
  }
  uint16_t ReadWord() {
    if (m_pEnd - m_pNext < 2) Fill(2);
    const auto lo = static_cast<uint8_t>(m_pNext[0]);
    const auto hi = static_cast<uint8_t>(m_pNext[1]);
    m_pNext += 2;
    return static_cast<uint16_t>(lo | (hi << 8));
  }
  uint32_t ReadDWord();
  std::string ReadString();
  // The same into an existing string: its storage is reused, and the
  // short texts most fields hold are built without a temporary.
  void ReadStringInto(std::string& out);
  // A count of elements that each take at least minBytes; a count the
  // remaining bytes cannot hold is a truncated file, refused before any
  // allocation.
  size_t ReadCount(size_t minBytes) {
    const size_t count = ReadWord();
    Need(uint64_t{count} * minBytes);
    return count;
  }

  // Reads the tag of an object that must be a new object of the class and
  // returns its index; its body follows. Null, back-references and any
  // other class throw BadClass.
  uint32_t ReadNewObjectTag(EClass expected);
  // Room for this many objects' indices, so that the table is not moved
  // as it grows; only what is used is ever touched.
  void ReserveObjects(size_t count) { m_table.reserve(count); }

  // Reads a string list that may also be a back-reference to a list read
  // earlier in this file. A back-reference is copied only while all copies
  // together (each string counted as its length plus one) stay within the
  // bytes read so far plus kCopySlack, so a load builds at most about twice
  // what a file of its body's size could hold without sharing; bytes after
  // the body, such as a sparse tail, buy nothing. The list is read into
  // list `list` of out, which must stay in place until reading ends: later
  // references copy from it.
  static constexpr uint64_t kCopySlack = 65536;
  void ReadStringArray(CTraceHistory& out, ETraceList list);

  // For reading bytes held in memory only (less than 4 GiB of them for a
  // list looked at): a string as a view into them, and a string list read
  // and checked as ReadStringArray does (the same back-references, the
  // same budget) but kept only as its length and its last string. Nothing
  // is built, so a look at a large file costs little more than walking
  // its bytes.
  std::string_view ReadStringView() {
    if (m_nFd >= 0) ViewsNeedMemory();
    return TakeString(m_pNext, m_pEnd);
  }
  // count strings in a row, as ReadStringView reads them.
  void ReadStringViews(std::string_view* out, size_t count);
  struct CListLook {
    size_t m_nCount = 0;
    std::string_view m_strLast;  // empty for an empty list
    // Of a list read here: its count and its last string as stored, where
    // they start; both null for a back-reference, the last for an empty list.
    const char* m_pCount = nullptr;
    const char* m_pLast = nullptr;
  };
  CListLook LookAtStringArray();
  void ReadDWordArray(std::vector<uint32_t>& out);

  // For a check that builds nothing, from memory or a file: count strings
  // and a string list passed over, checked as ReadStringView and
  // ReadStringArray check them (the same errors, the same budget for
  // back-references), nothing kept.
  void SkipStrings(size_t count) { SkipStringsCosting(count); }
  void SkipStringArray();

  // Bytes consumed so far.
  uint64_t Position() const { return m_nBufferOffset + static_cast<uint64_t>(m_pNext - m_pBegin); }

  // The digest of the bytes read from BeginDigest to TakeDigest, the
  // object tags aside: of an item's body, taken from the bytes as they are
  // read. False when they were not as the writer gives them (a list shared
  // with an earlier one, a short text in the long form): then only the
  // item read can give its digest.
  void BeginDigest() {
    m_digest = CByteDigest();
    m_pDigestFrom = m_pNext;
    m_bDigestExact = true;
  }
  bool TakeDigest(uint64_t& digest);

 private:
  // One for every object of the file.
  struct CEntry {
    uint32_t m_nList = 0;    // a string list read: its index in m_lists
    uint32_t m_nOffset = 0;  // a string list only looked at: where its first string starts
    uint16_t m_nCount = 0;   // a string list only looked at: its length
    uint64_t m_nCost = 0;    // a string list passed over: its copy's cost
    bool m_bIsClass = false;
    EClass m_eClass = EClass::ObArray;
  };
  enum class ERef { New, Back };
  struct CRef {
    ERef m_eKind;
    uint32_t m_nIndex;
  };

  // The tag of every object after the first of its class is that class's
  // index: taken here at once, anything else by ReadTagSlow.
  CRef ReadTag(EClass expected, bool allowBackRef) {
    if (m_pEnd - m_pNext >= 2) {
      const uint16_t tag =
          static_cast<uint16_t>(static_cast<uint8_t>(m_pNext[0]) | (static_cast<uint8_t>(m_pNext[1]) << 8));
      const uint32_t cls = tag & ~kTagClassFlag;
      const size_t index = m_table.size();
      if ((tag & kTagClassFlag) != 0 && tag != kTagNewClass && cls != 0 && cls < index &&
          m_table[cls].m_bIsClass && m_table[cls].m_eClass == expected &&
          index + 1 < kObjectIndexAfterLimit) {
        m_pNext += 2;
        m_table.emplace_back().m_eClass = expected;
        return {ERef::New, static_cast<uint32_t>(index)};
      }
    }
    return ReadTagSlow(expected, allowBackRef);
  }
  CRef ReadTagSlow(EClass expected, bool allowBackRef);
  [[noreturn]] static void Fail(EFileError error) { throw CArchiveException{error}; }
  [[noreturn]] static void ViewsNeedMemory();
  // The string at p as a view; p moves past it. Throws EndOfFile when the
  // bytes end first. A short form with room to spare is taken at once.
  static std::string_view TakeString(const char*& p, const char* end) {
    if (end - p > 0x100) {
      const size_t length = static_cast<uint8_t>(*p);
      if (length != 0xFF) {
        const std::string_view text(p + 1, length);
        p += 1 + length;
        return text;
      }
    }
    return TakeStringChecked(p, end);
  }
  static std::string_view TakeStringChecked(const char*& p, const char* end);
  // Takes count strings from p, handing each to put(index, view). While
  // the bytes left could hold count short forms of any length, only the
  // form of each string is checked.
  template <class Put>
  static void TakeStrings(const char*& p, const char* end, size_t count, Put put) {
    size_t i = 0;
    if (static_cast<size_t>(end - p) > count * 0x100) {
      // The step is taken from the last string's length where this one's is
      // the same, so the next length can be read before this one is known.
      size_t last = 0;
      for (; i < count; ++i) {
        const size_t length = static_cast<uint8_t>(*p);
        if (length == last) {
          put(i, std::string_view(p + 1, last));
          p += 1 + last;
          continue;
        }
        if (length == 0xFF) break;
        last = length;
        put(i, std::string_view(p + 1, length));
        p += 1 + length;
      }
    }
    for (; i < count; ++i) put(i, TakeString(p, end));
  }
  // The rest of a string that the buffer does not hold whole.
  std::string ReadStringPieces(size_t length);
  // Passes over count strings; returns what a copy of them would cost.
  uint64_t SkipStringsCosting(size_t count);
  EClass ReadClassDefinition();
  uint64_t Remaining() const { return m_nSize - Position(); }
  // Throws EndOfFile unless the rest of the input can hold bytes.
  void Need(uint64_t bytes) const {
    if (Remaining() < bytes) throw CArchiveException{EFileError::EndOfFile};
  }
  // Makes bytes (at most the buffer's size) available at m_pNext, reading
  // the file; throws EndOfFile or ReadFault.
  void Fill(size_t bytes);

  const char* m_pBegin = nullptr;  // the buffer, or the bytes in memory
  const char* m_pNext = nullptr;
  const char* m_pEnd = nullptr;
  uint64_t m_nBufferOffset = 0;  // input offset of m_pBegin
  uint64_t m_nSize = 0;          // bytes of the whole input
  int m_nFd = -1;                // -1: all bytes are in memory
  std::vector<char> m_buffer;
  std::vector<CEntry> m_table;  // index 0 is never handed out
  // The string lists read, for back-references.
  struct CListRead {
    const CTraceHistory* m_pHistory;
    ETraceList m_eList;
  };
  std::vector<CListRead> m_lists;
  // Counts a back-reference's copy (each string as its length plus one)
  // against the budget; throws BadIndex past it.
  void CountCopy(uint64_t cost);
  // Cost of the strings copied through back-references so far.
  uint64_t m_nCopiedBytes = 0;
  // Adds the bytes read since m_pDigestFrom to the digest.
  void DigestRead() {
    if (m_pDigestFrom != nullptr) m_digest.Add(std::string_view(m_pDigestFrom, m_pNext - m_pDigestFrom));
  }
  CByteDigest m_digest;
  const char* m_pDigestFrom = nullptr;  // null: no digest being taken, or inside a tag
  bool m_bDigestExact = true;
};

}  // namespace hibinote
