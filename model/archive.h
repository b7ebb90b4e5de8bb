#pragma once
// The serialisation archive of schedule files: little-endian numbers,
// length-prefixed strings and tagged object references with a per-file
// index table. Reading failures are thrown as CArchiveException and turned
// into EFileError values at the document's load and save boundary.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file_error.h"

namespace hibinote {

// The serialisable classes a schedule file may contain.
enum class EClass : uint8_t { ObArray, SceduleData, StringArray, DWordArray, ListFont };

struct CArchiveException {
  EFileError m_eError;
};

constexpr uint16_t kTagNull = 0x0000;
constexpr uint16_t kTagNewClass = 0xFFFF;
constexpr uint16_t kTagClassFlag = 0x8000;
// An index may be handed out only while the one after it stays in range.
constexpr uint32_t kMaxClassIndexAfter = 32766;   // class: next index <= this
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
  void WriteCount(size_t count);           // throws SaveFailed above 65535

  // Writes the tag of a new object of the class (with the class itself the
  // first time) and hands out its indices. Throws BadIndex past the limit.
  void WriteObjectTag(EClass cls);

  void WriteStringArray(const std::vector<std::string>& list);
  void WriteDWordArray(const std::vector<uint32_t>& list);

  const std::string& Data() const { return m_strData; }
  std::string TakeData() { return std::move(m_strData); }

 private:
  std::string m_strData;
  uint16_t m_nClassIndex[5] = {0, 0, 0, 0, 0};
  uint32_t m_nNextIndex = 1;
};

class CArchiveReader {
 public:
  explicit CArchiveReader(std::string_view data) : m_data(data) { m_table.push_back({}); }

  uint8_t ReadByte() {
    Need(1);
    return static_cast<uint8_t>(m_data[m_nPos++]);
  }
  uint16_t ReadWord() {
    Need(2);
    const auto lo = static_cast<uint8_t>(m_data[m_nPos]);
    const auto hi = static_cast<uint8_t>(m_data[m_nPos + 1]);
    m_nPos += 2;
    return static_cast<uint16_t>(lo | (hi << 8));
  }
  uint32_t ReadDWord();
  std::string ReadString();
  // A count of elements that each take at least minBytes; a count the
  // remaining bytes cannot hold is a truncated file, refused before any
  // allocation.
  size_t ReadCount(size_t minBytes);

  // Reads the tag of an object that must be a new object of the class and
  // returns its index; its body follows. Null, back-references and any
  // other class throw BadClass.
  uint32_t ReadNewObjectTag(EClass expected);

  // Reads a string list that may also be a back-reference to a list read
  // earlier in this file (then it is copied, as long as the copies stay
  // within the file's own size in strings). out must stay in place until
  // reading ends: later references copy from it.
  void ReadStringArray(std::vector<std::string>& out);
  void ReadDWordArray(std::vector<uint32_t>& out);

  size_t Position() const { return m_nPos; }

 private:
  struct CEntry {
    bool m_bIsClass = false;
    EClass m_eClass = EClass::ObArray;
    const std::vector<std::string>* m_pStrings = nullptr;  // for back-references
  };
  enum class ERef { New, Back };
  struct CRef {
    ERef m_eKind;
    uint32_t m_nIndex;
  };

  CRef ReadTag(EClass expected, bool allowBackRef);
  EClass ReadClassDefinition();
  void Need(size_t bytes) const {
    if (m_data.size() - m_nPos < bytes) throw CArchiveException{EFileError::EndOfFile};
  }

  std::string_view m_data;
  size_t m_nPos = 0;
  std::vector<CEntry> m_table;  // index 0 is never handed out
  // Strings copied through back-references so far; a shared list may not
  // make a small file expand without bound.
  size_t m_nCopiedStrings = 0;
};

}  // namespace hibinote
