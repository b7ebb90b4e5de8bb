/*
 * Writes and reads a binary stream of tagged objects: little-endian numbers, strings led by their
 * length and arrays led by their count. A tag defines a class by name and schema, names a class
 * defined earlier or, when reading, refers back to an earlier object. Classes and objects share
 * one run of index numbers, so writer and reader must count them in the same order. The writer
 * gathers bytes in memory; the reader walks bytes in memory or refills a buffer from a descriptor.
 * Both can digest the content without its tags, and bad data is thrown as CArchiveException.
 */
#include "archive.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace hibinote {

namespace {

struct CClassInfo {
  const char* m_pszName;
  uint16_t m_nSchema;
};

// The order must be that of EClass: ClassName and ClassSchema index with the enum's value, and
// ReadClassDefinition turns the index back into one.
constexpr CClassInfo kClasses[] = {
    {"CObArray", 0}, {"CSceduleData", 1}, {"CStringArray", 0}, {"CDWordArray", 0}, {"CListFont", 1},
};

[[noreturn]] void Fail(EFileError error) { throw CArchiveException{error}; }

}  // namespace

const char* ClassName(EClass cls) { return kClasses[static_cast<int>(cls)].m_pszName; }
uint16_t ClassSchema(EClass cls) { return kClasses[static_cast<int>(cls)].m_nSchema; }

// ---- writing ---------------------------------------------------------------

void CArchiveWriter::WriteWord(uint16_t value) {
  // Low byte first: 0x1234 is stored as 34 12.
  m_strData.push_back(static_cast<char>(value & 0xFF));
  m_strData.push_back(static_cast<char>(value >> 8));
}

void CArchiveWriter::WriteDWord(uint32_t value) {
  WriteWord(static_cast<uint16_t>(value & 0xFFFF));
  WriteWord(static_cast<uint16_t>(value >> 16));
}

void CArchiveWriter::WriteString(std::string_view text) {
  if (text.size() > kMaxStringLength) Fail(EFileError::SaveFailed);
  // 0xFF in the length byte announces a 16-bit length, so 254 is the longest short form. A string
  // of 254 bytes starts with FE, one of 255 with FF FF 00 and one of 300 with FF 2C 01.
  if (text.size() < 0xFF) {
    WriteByte(static_cast<uint8_t>(text.size()));
  } else {
    WriteByte(0xFF);
    WriteWord(static_cast<uint16_t>(text.size()));
  }
  m_strData.append(text);
}

void CArchiveWriter::WriteCount(size_t count) {
  if (count > kMaxCount) Fail(EFileError::SaveFailed);
  WriteWord(static_cast<uint16_t>(count));
}

// Adds what was written since the last tag. It does not move m_nDigestFrom: WriteObjectTag does so
// after its tag, and TakeDigest switches the digest off, so no bytes are added twice.
void CArchiveWriter::DigestWritten() {
  if (m_bDigest) m_digest.Add(std::string_view(m_strData).substr(m_nDigestFrom));
}

uint64_t CArchiveWriter::TakeDigest() {
  DigestWritten();
  m_bDigest = false;
  return m_digest.Value();
}

void CArchiveWriter::WriteObjectTag(EClass cls) {
  DigestWritten();
  uint16_t& classIndex = m_nClassIndex[static_cast<int>(cls)];
  // Index 0 stands for a class not written yet. Its first object carries name and schema; later
  // ones carry only the flagged index.
  if (classIndex == 0) {
    if (m_nNextIndex + 1 > kMaxClassIndexAfter) Fail(EFileError::BadIndex);
    const char* name = ClassName(cls);
    const size_t length = std::strlen(name);
    WriteWord(kTagNewClass);
    WriteWord(ClassSchema(cls));
    WriteWord(static_cast<uint16_t>(length));
    m_strData.append(name, length);
    classIndex = static_cast<uint16_t>(m_nNextIndex++);
  } else {
    WriteWord(static_cast<uint16_t>(kTagClassFlag | classIndex));
  }
  if (m_nNextIndex + 1 >= kObjectIndexAfterLimit) Fail(EFileError::BadIndex);
  // The object takes a number too, although nothing here writes a reference to it: the reader
  // counts it, and without this step later class indexes would no longer match.
  ++m_nNextIndex;
  m_nDigestFrom = m_strData.size();
}

void CArchiveWriter::WriteStringArray(const std::vector<std::string>& list) {
  WriteObjectTag(EClass::StringArray);
  WriteCount(list.size());
  for (const std::string& text : list) WriteString(text);
}

void CArchiveWriter::WriteStringArray(const CTraceList& list) {
  WriteObjectTag(EClass::StringArray);
  WriteCount(list.size());
  for (const std::string_view text : list) WriteString(text);
}

void CArchiveWriter::WriteDWordArray(const std::vector<uint32_t>& list) {
  WriteObjectTag(EClass::DWordArray);
  WriteCount(list.size());
  for (uint32_t value : list) WriteDWord(value);
}

// ---- reading ---------------------------------------------------------------

CArchiveReader::CArchiveReader(std::string_view data)
    : m_pBegin(data.data()), m_pNext(data.data()), m_pEnd(data.data() + data.size()), m_nSize(data.size()) {
  // A placeholder for index 0, so the first class becomes entry 1 and its first object entry 2.
  m_table.push_back({});
}

CArchiveReader::CArchiveReader(int fd, uint64_t size, size_t bufferSize)
    : m_nSize(size), m_nFd(fd), m_buffer(std::max(bufferSize, kMinBufferSize)) {
  // An empty buffer: the first read has to go through Fill.
  m_pBegin = m_pNext = m_pEnd = m_buffer.data();
  m_table.push_back({});
}

// Makes at least the given number of bytes available in one piece from m_pNext. The buffer's
// contents move, so pointers and views into it taken before the call are no longer valid. A reader
// over memory has nothing to refill from and fails with end of file.
void CArchiveReader::Fill(size_t bytes) {
  if (m_nFd < 0 || bytes > m_buffer.size()) Fail(EFileError::EndOfFile);
  // The digest takes what is read before it moves.
  const bool digest = m_pDigestFrom != nullptr;
  DigestRead();
  // Keep what is left at the front, then read behind it.
  const size_t kept = static_cast<size_t>(m_pEnd - m_pNext);
  // m_nBufferOffset is the file position of the buffer's first byte. With 90 of 100 bytes consumed
  // it grows by 90, and the 10 left move to the front.
  m_nBufferOffset += static_cast<uint64_t>(m_pNext - m_pBegin);
  std::memmove(m_buffer.data(), m_pNext, kept);
  m_pBegin = m_pNext = m_buffer.data();
  m_pEnd = m_pBegin + kept;
  if (digest) m_pDigestFrom = m_pNext;
  while (static_cast<size_t>(m_pEnd - m_pBegin) < bytes) {
    // Never past the size the file had when opened: what was declared must fit in that.
    const uint64_t left = m_nSize - m_nBufferOffset - static_cast<uint64_t>(m_pEnd - m_pBegin);
    // Asks for all that fits, not just the bytes needed, to save calls to read.
    const size_t room = m_buffer.size() - static_cast<size_t>(m_pEnd - m_pBegin);
    const size_t want = static_cast<size_t>(std::min<uint64_t>(room, left));
    if (want == 0) Fail(EFileError::EndOfFile);
    const ssize_t got = ::read(m_nFd, m_buffer.data() + (m_pEnd - m_pBegin), want);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw CArchiveException{EFileError::ReadFault, errno};
    }
    if (got == 0) Fail(EFileError::EndOfFile);  // the file shrank
    m_pEnd += got;
  }
}

uint32_t CArchiveReader::ReadDWord() {
  // Two statements, because the order in which one expression would make the two reads is not
  // fixed, and the low word comes first.
  const uint32_t lo = ReadWord();
  const uint32_t hi = ReadWord();
  return lo | (hi << 16);
}

std::string CArchiveReader::ReadString() {
  std::string text;
  ReadStringInto(text);
  return text;
}

// Ends the digest. The result is false when the bytes read are not those the writer would produce
// for the same content: a long length form for a short string, or a list given as a reference to
// an earlier one.
bool CArchiveReader::TakeDigest(uint64_t& digest) {
  DigestRead();
  m_pDigestFrom = nullptr;
  digest = m_digest.Value();
  return m_bDigestExact;
}

void CArchiveReader::ReadStringInto(std::string& out) {
  size_t length = ReadByte();
  if (length == 0xFF) {
    length = ReadWord();
    // FF 05 00 reads as length 5, but WriteString stores that as 05, so the digest of these bytes
    // would differ.
    if (length < 0xFF) m_bDigestExact = false;
  }
  if (static_cast<size_t>(m_pEnd - m_pNext) >= length) {
    out.assign(m_pNext, length);
    m_pNext += length;
    return;
  }
  out = ReadStringPieces(length);
}

// For a string that is not wholly in the buffer, even one longer than the buffer: it takes what is
// there and refills whenever that runs out.
std::string CArchiveReader::ReadStringPieces(size_t length) {
  Need(length);
  std::string text;
  text.reserve(length);
  while (text.size() < length) {
    if (m_pEnd == m_pNext) Fill(1);
    const size_t take = std::min(length - text.size(), static_cast<size_t>(m_pEnd - m_pNext));
    text.append(m_pNext, take);
    m_pNext += take;
  }
  return text;
}

EClass CArchiveReader::ReadClassDefinition() {
  const uint16_t schema = ReadWord();
  const uint16_t length = ReadWord();
  if (length > kMaxClassNameLength) Fail(EFileError::BadClass);
  // Tested ahead of Fill so that a name cut short is reported as a bad class, not as end of file.
  if (Remaining() < length) Fail(EFileError::BadClass);  // name cut short
  if (static_cast<size_t>(m_pEnd - m_pNext) < length) Fill(length);
  // Taken after Fill, which may have moved the bytes; it is valid only until the next refill.
  const std::string_view name(m_pNext, length);
  m_pNext += length;
  for (int i = 0; i < static_cast<int>(std::size(kClasses)); ++i) {
    if (name == kClasses[i].m_pszName) {
      if (schema != kClasses[i].m_nSchema) Fail(EFileError::BadSchema);
      return static_cast<EClass>(i);
    }
  }
  Fail(EFileError::BadClass);
}

// Reads a tag and enters what it introduces in m_table. A new class adds two entries, the class
// and then its object; a known class adds one; a back reference adds none. The object is entered
// before its body is read, which keeps the numbering in step with the writer.
CArchiveReader::CRef CArchiveReader::ReadTagSlow(EClass expected, bool allowBackRef) {
  const uint16_t tag = ReadWord();
  EClass cls;
  if (tag == kTagNull) Fail(EFileError::BadClass);
  if (tag == kTagNewClass) {
    const size_t index = m_table.size();
    if (index + 1 > kMaxClassIndexAfter) Fail(EFileError::BadIndex);
    cls = ReadClassDefinition();
    CEntry& entry = m_table.emplace_back();
    entry.m_bIsClass = true;
    entry.m_eClass = cls;
  } else if (tag & kTagClassFlag) {
    const uint32_t index = tag & ~kTagClassFlag;
    if (index == 0 || index >= m_table.size()) Fail(EFileError::BadIndex);
    if (!m_table[index].m_bIsClass) Fail(EFileError::BadClass);
    cls = m_table[index].m_eClass;
  } else {
    // A second reference to an object read earlier; no body follows.
    const uint32_t index = tag;
    if (index >= m_table.size()) Fail(EFileError::BadIndex);
    const CEntry& entry = m_table[index];
    // A reference must lead to an object, not a class, of the kind the caller expects, and only
    // where the caller can handle a shared object.
    if (entry.m_bIsClass || entry.m_eClass != expected || !allowBackRef) Fail(EFileError::BadClass);
    return {ERef::Back, index};
  }
  if (cls != expected) Fail(EFileError::BadClass);
  const size_t index = m_table.size();
  if (index + 1 >= kObjectIndexAfterLimit) Fail(EFileError::BadIndex);
  m_table.emplace_back().m_eClass = cls;
  return {ERef::New, static_cast<uint32_t>(index)};
}

uint32_t CArchiveReader::ReadNewObjectTag(EClass expected) { return ReadTag(expected, false).m_nIndex; }

void CArchiveReader::ReadStringArray(CTraceHistory& out, ETraceList list) {
  // The tag is no part of the digest.
  const bool digest = m_pDigestFrom != nullptr;
  DigestRead();
  m_pDigestFrom = nullptr;
  const CRef ref = ReadTag(EClass::StringArray, true);
  if (digest) m_pDigestFrom = m_pNext;
  if (ref.m_eKind == ERef::Back) {
    m_bDigestExact = false;
    // The earlier list is found by way of the object's table entry, which holds its place in
    // m_lists.
    const CListRead& shared = m_lists[m_table[ref.m_nIndex].m_nList];
    uint64_t cost = 0;
    for (const std::string_view text : shared.m_pHistory->List(shared.m_eList)) cost += text.size() + 1;
    CountCopy(cost);  // before anything is copied
    out.CopyList(list, *shared.m_pHistory, shared.m_eList);
    return;
  }
  // Nothing inside a list can refer to it, so it is registered at once.
  m_table[ref.m_nIndex].m_nList = static_cast<uint32_t>(m_lists.size());
  // The address of out is kept for later references, so the history must stay alive and in place
  // while this reader goes on reading lists.
  m_lists.push_back({&out, list});
  // A string takes at least 1 byte, its length, as a DWORD takes 4 in ReadDWordArray.
  const size_t count = ReadCount(1);
  out.ResetList(list, count);
  std::string pieces;
  for (size_t i = 0; i < count; ++i) {
    // Short forms with room to spare are taken at once.
    i = out.FillInOrder(list, i, count, m_pNext, m_pEnd);
    if (i == count) break;
    size_t length = ReadByte();
    if (length == 0xFF) {
      length = ReadWord();
      if (length < 0xFF) m_bDigestExact = false;
    }
    if (static_cast<size_t>(m_pEnd - m_pNext) >= length) {
      out.SetTextInOrder(i, list, std::string_view(m_pNext, length));
      m_pNext += length;
    } else {
      pieces = ReadStringPieces(length);
      out.SetTextInOrder(i, list, pieces);
    }
  }
}

// A reference of two bytes can stand for a long list, so a small file could ask for a huge amount
// of memory. The total copied may not exceed the bytes read so far plus kCopySlack. Each string
// costs its length plus 1: three strings of 4 bytes cost 15.
void CArchiveReader::CountCopy(uint64_t cost) {
  m_nCopiedBytes += cost;
  if (m_nCopiedBytes > Position() + kCopySlack) Fail(EFileError::BadIndex);
}

// A logic_error, not a CArchiveException: the caller chose the wrong kind of reader, and the data
// is not to blame.
void CArchiveReader::ViewsNeedMemory() {
  throw std::logic_error("string views need the bytes in memory, lists less than 4 GiB of them");
}

// Takes one string at p and steps past it, checking the length byte, the long length and the text
// against end before touching each. The view points into the archive's bytes and copies nothing.
std::string_view CArchiveReader::TakeStringChecked(const char*& p, const char* end) {
  if (p == end) Fail(EFileError::EndOfFile);
  size_t length = static_cast<uint8_t>(*p++);
  if (length == 0xFF) {
    if (end - p < 2) Fail(EFileError::EndOfFile);
    length = static_cast<uint8_t>(p[0]) | (static_cast<size_t>(static_cast<uint8_t>(p[1])) << 8);
    p += 2;
  }
  if (static_cast<size_t>(end - p) < length) Fail(EFileError::EndOfFile);
  const std::string_view text(p, length);
  p += length;
  return text;
}

void CArchiveReader::ReadStringViews(std::string_view* out, size_t count) {
  if (m_nFd >= 0) ViewsNeedMemory();
  // Locals, so that the stores through out need not reload them.
  const char* p = m_pNext;
  const char* const end = m_pEnd;
  TakeStrings(p, end, count, [out](size_t i, std::string_view text) { out[i] = text; });
  // Stored only once all strings are taken; if one fails, the reader's position is still at the
  // first.
  m_pNext = p;
}

// Walks a list without copying it and gives its count, its last string and, for a list read here
// for the first time, where the count and the last string lie. For a back reference those two
// places are not filled in.
CArchiveReader::CListLook CArchiveReader::LookAtStringArray() {
  if (m_nFd >= 0 || m_nSize > UINT32_MAX) ViewsNeedMemory();
  const CRef ref = ReadTag(EClass::StringArray, true);
  if (ref.m_eKind == ERef::Back) {
    // Walked again: its bytes were checked when it was first read. The
    // copy ReadStringArray would make is counted the same way.
    const CEntry& shared = m_table[ref.m_nIndex];
    const char* p = m_pBegin + shared.m_nOffset;
    CListLook look{shared.m_nCount, std::string_view(p, 0)};
    uint64_t cost = 0;
    TakeStrings(p, m_pEnd, look.m_nCount, [&](size_t, std::string_view text) {
      look.m_strLast = text;
      cost += text.size() + 1;
    });
    CountCopy(cost);
    return look;
  }
  const char* const countAt = m_pNext;
  const size_t count = ReadCount(1);
  const char* p = m_pNext;
  const char* const end = m_pEnd;
  CEntry& entry = m_table[ref.m_nIndex];
  // Where the strings begin, just past the count, so that a later reference can walk them again.
  entry.m_nOffset = static_cast<uint32_t>(p - m_pBegin);
  entry.m_nCount = static_cast<uint16_t>(count);
  CListLook look{count, std::string_view(p, 0), countAt, nullptr};
  if (count > 0) {
    // Stops before the last string to note where it starts: of 3 strings, 2 are passed over and p
    // is at the third. An empty list must not get here, since count - 1 would wrap around.
    TakeStrings(p, end, count - 1, [](size_t, std::string_view) {});
    look.m_pLast = p;
    look.m_strLast = TakeString(p, end);
  }
  m_pNext = p;
  return look;
}

// Steps over count strings and returns their cost as CountCopy reckons it, length plus 1 each:
// lengths 4, 4 and 7 give 5 + 5 + 8 = 18.
uint64_t CArchiveReader::SkipStringsCosting(size_t count) {
  uint64_t cost = 0;
  size_t i = 0;
  while (i < count) {
    // As many short forms as the buffer surely holds go at once, each at
    // most 0x100 bytes; a run of one length steps ahead on that length.
    const size_t sure = std::min(count - i, static_cast<size_t>(m_pEnd - m_pNext) / 0x100);
    const char* const from = m_pNext;
    const char* p = from;
    size_t step = 1;  // of the last length seen: 1 + length
    size_t k = 0;
    for (; k < sure; ++k) {
      const size_t length = static_cast<uint8_t>(*p);
      // step is never more than 0xFF, because it is set only after the test for 0xFF below; a long
      // form therefore cannot match here and be taken for a short one.
      if (length + 1 == step) {
        p += step;
        continue;
      }
      if (length == 0xFF) break;
      step = length + 1;
      p += step;
    }
    cost += static_cast<uint64_t>(p - from);
    m_pNext = p;
    i += k;
    if (i == count) break;
    // The whole run went through, so the sure number is worked out again for what is left.
    // Otherwise a long form stopped the run or fewer than 0x100 bytes remain in the buffer, and
    // one string is read the slow way, refilling as needed.
    if (k == sure && sure > 0) continue;
    // One string as ReadStringInto reads it, through the buffer.
    size_t length = ReadByte();
    if (length == 0xFF) length = ReadWord();
    if (static_cast<size_t>(m_pEnd - m_pNext) >= length) {
      m_pNext += length;
    } else {
      Need(length);
      for (size_t left = length; left > 0;) {
        if (m_pEnd == m_pNext) Fill(1);
        const size_t take = std::min(left, static_cast<size_t>(m_pEnd - m_pNext));
        m_pNext += take;
        left -= take;
      }
    }
    // The two extra bytes of a long length are not counted, so the cost equals what
    // ReadStringArray reckons for the same list.
    cost += length + 1;
    ++i;
  }
  return cost;
}

void CArchiveReader::SkipStringArray() {
  const CRef ref = ReadTag(EClass::StringArray, true);
  if (ref.m_eKind == ERef::Back) {
    // The cost kept at the first reading is used, since the list's bytes may have left the buffer.
    // A skipped file thus meets the same copy limit as one read in full.
    CountCopy(m_table[ref.m_nIndex].m_nCost);
    return;
  }
  const size_t count = ReadCount(1);
  const uint64_t cost = SkipStringsCosting(count);
  m_table[ref.m_nIndex].m_nCost = cost;
}

void CArchiveReader::ReadDWordArray(std::vector<uint32_t>& out) {
  // Unlike string lists, these arrays may not be given as a reference to an earlier one.
  ReadNewObjectTag(EClass::DWordArray);
  const size_t count = ReadCount(4);
  out.clear();
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) out.push_back(ReadDWord());
}

}  // namespace hibinote
