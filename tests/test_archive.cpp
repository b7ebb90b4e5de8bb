// The schedule file encoding: golden bytes, string forms, object tags and
// indices, every way a damaged file is refused, and round trips.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <memory>

#include "model/archive.h"
#include "model/cp932.h"
#include "model/item_identity.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"
#include "test_util.h"

namespace hibinote {
namespace {

using test::CBytes;

// Kept as raw bytes because the same constant goes into the hand-built files and is compared with
// the loaded m_strSubTitle, so no text conversion stands between the two.
const char kSubTitle[] = "\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5b\x83\x8b\x88\xea\x97\x97";

// Writes the table as the document stores it: class header, a 16-bit count, then four bytes a
// colour. That is 17 + 2 + 40 = 59 bytes. Like the other builders it returns its argument, so
// calls can be chained.
CBytes& DefaultColorTable(CBytes& b) {
  b.NewClass("CDWordArray", 0).Word(10);
  for (uint32_t c : {0x0000FFu, 0x800080u, 0x008000u, 0x800000u, 0x000000u, 0xFFFFFFu, 0x800000u, 0xFFFFFFu,
                     0x800000u, 0x800000u}) {
    b.DWord(c);
  }
  return b;
}

// Five 16-bit numbers, eight single bytes, the face name and a last 16-bit number, 44 bytes with
// the class header. The first number, 0xFFF2, is -14 as a signed 16-bit value, the height the
// golden test reads back.
CBytes& DefaultFont(CBytes& b) {
  b.NewClass("CListFont", 1).Word(0xFFF2).Word(0).Word(0).Word(0).Word(400);
  b.Bytes({0, 0, 0, 1, 0, 0, 0, 0}).Str("FixedSys").Word(0);
  return b;
}

// The document body after the item array, with default settings.
CBytes& DefaultTail(CBytes& b, std::string_view password = "") {
  // The order of these calls is the stored order. The password goes in exactly as passed, so a
  // caller giving a non-empty one has to pass the scrambled bytes, not the plain text.
  b.Str("FALSE").Str(" 7").Str(" 0").Str("");
  DefaultColorTable(b);
  b.Str("FALSE");
  DefaultFont(b);
  return b.Str(kSubTitle).Str(password);
}

// Checks the empty document in both directions: saving must give the hand-built bytes, and loading
// them must give the default document.
TEST(ArchiveGolden, NewDocumentIsThe158ByteFile) {
  CBytes b;
  b.Str(".").NewClass("CObArray", 0).Word(0);
  DefaultTail(b);
  // The sum is 18 bytes for the separator and the empty item array, 13 for four short strings, 59
  // for the colours, 6 for "FALSE", 44 for the font, 17 for the subtitle and 1 for the empty
  // password. A failure here points at the builders, not at the model.
  ASSERT_EQ(b.str().size(), 158u);

  CSceduleDoc doc;
  std::string saved;
  ASSERT_EQ(doc.SaveToBytes(saved), EFileError::None);
  EXPECT_EQ(saved, b.str());

  // The separator is set to a value the file does not hold; otherwise a loader that skipped the
  // field would still pass.
  CSceduleDoc loaded;
  loaded.m_strDateSep = "/";  // must be replaced by the file's
  ASSERT_EQ(loaded.LoadFromBytes(b.str()), EFileError::None);
  EXPECT_TRUE(loaded.SameContent(CSceduleDoc()));
  EXPECT_EQ(loaded.m_strDateSep, ".");
  EXPECT_EQ(loaded.m_strSubTitle, kSubTitle);
  EXPECT_EQ(loaded.m_pListFont.m_nHeight, -14);
  EXPECT_EQ(loaded.m_pListFont.m_strFaceName, "FixedSys");
  EXPECT_EQ(std::string(loaded.m_pListFont.m_logFont.lfFaceName), "FixedSys");
  EXPECT_EQ(loaded.ItemCount(), 0);
}

// A length up to 254 is one byte. From 255 on, an 0xFF byte is followed by the length as a
// little-endian 16-bit word, so 255 gives FF FF 00 and 256 gives FF 00 01.
TEST(ArchiveStrings, LengthForms) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  // Prefixes that contain a zero byte are given with an explicit size, since a plain literal would
  // end at that byte.
  const Case cases[] = {
      {0, std::string("\x00", 1)},           {254, "\xFE"},           {255, std::string("\xFF\xFF\x00", 3)},
      {256, std::string("\xFF\x00\x01", 3)}, {65535, "\xFF\xFF\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'x');
    CArchiveWriter w;
    w.WriteString(text);
    EXPECT_EQ(w.Data(), c.prefix + text);
    CArchiveReader r(w.Data());
    EXPECT_EQ(r.ReadString(), text);
    // The reader must stop exactly behind the text; a wrong length form could return the right
    // text and still leave the next field misaligned.
    EXPECT_EQ(r.Position(), w.Data().size());

    // The same text once more inside a whole document, where the password follows the subtitle and
    // would be misread if the length were wrong.
    CSceduleDoc doc;
    doc.m_strSubTitle = text;
    std::string saved;
    ASSERT_EQ(doc.SaveToBytes(saved), EFileError::None);
    CSceduleDoc back;
    ASSERT_EQ(back.LoadFromBytes(saved), EFileError::None);
    EXPECT_EQ(back.m_strSubTitle, text);
  }
  // 65536 no longer fits the 16-bit length, so the save has to fail rather than write a length
  // that has wrapped to 0.
  CSceduleDoc tooLong;
  tooLong.m_strSubTitle.assign(65536, 'x');
  std::string saved;
  EXPECT_EQ(tooLong.SaveToBytes(saved), EFileError::SaveFailed);
}

TEST(ArchivePassword, DoubleByteSurvivesAndIsScrambled) {
  CSceduleDoc doc;
  doc.m_strPassword = Cp932FromLiteral("秘密ﾊﾟｽ1");
  std::string first, second;
  ASSERT_EQ(doc.SaveToBytes(first), EFileError::None);
  ASSERT_EQ(doc.SaveToBytes(second), EFileError::None);
  // Two saves of one document must agree byte for byte: the scrambling depends on the byte and its
  // position alone, and saving leaves the document as it was.
  EXPECT_EQ(first, second);
  EXPECT_EQ(doc.m_strPassword, Cp932FromLiteral("秘密ﾊﾟｽ1"));  // memory keeps the plain text

  // The last string of the body is the password, byte i stored as plain + i + K.
  const std::string& plain = doc.m_strPassword;
  // The password ends the file, so its bytes are the last plain.size() ones, and the byte before
  // them is its length. One byte is enough for the length because this text is far below 255
  // bytes.
  const std::string stored = first.substr(first.size() - plain.size());
  ASSERT_EQ(static_cast<uint8_t>(first[first.size() - plain.size() - 1]), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    // The sum is taken modulo 256, because high bytes of the double-byte text can pass 255 once
    // the position and the key are added.
    EXPECT_EQ(static_cast<uint8_t>(stored[i]),
              (static_cast<uint8_t>(plain[i]) + i + kPasswordScrambleKey) % 256);
  }
  EXPECT_EQ(first.find(plain), std::string::npos);

  CSceduleDoc back;
  ASSERT_EQ(back.LoadFromBytes(first), EFileError::None);
  EXPECT_EQ(back.m_strPassword, plain);
}

// Item texts for hand-built files, in stored order (15 before the history).
struct CItemSpec {
  // The order is also that of the CSceduleData constructor's first arguments, which MakeItem
  // relies on. The tests change index 7, the title, and index 9, the text after the progress.
  std::string texts[15] = {"A",  "95", " 5", "20", "PM", "10", "30", "title",
                           " 5", "",   "me", "95", " 5", "10", " 5"};
  std::string path = "/usr/bin/true";
  std::string param = "-x";
  uint16_t mode = 1;
};

// Writes what follows an item's tag: the 15 texts, the five history lists, then path, parameter
// and mode. With listTagBase at 0 the lists are written out; otherwise five consecutive
// back-references starting at that index replace them, and firstList has no effect.
void WriteItemBody(CBytes& b, const CItemSpec& s, bool firstList, uint16_t listTagBase = 0) {
  for (const std::string& t : s.texts) b.Str(t);
  // One history point, the same one MakeItem gets from RestartTrace({1995, 5, 1}): year "95",
  // month "5", day "1", and "0" for plan and actual. The byte comparison of built and saved files
  // depends on the two agreeing.
  const char* lists[5][1] = {{"95"}, {"5"}, {"1"}, {"0"}, {"0"}};
  for (int l = 0; l < 5; ++l) {
    if (listTagBase != 0) {
      b.Word(static_cast<uint16_t>(listTagBase + l));  // back-reference, no body
      continue;
    }
    if (firstList && l == 0) {
      // The class name is spelled out for the first list of the file alone; that header is what
      // gives the class the index later lists name.
      b.NewClass("CStringArray", 0);
    } else {
      // The high bit marks a class index, here 5. The number holds only while the array class, the
      // array, the item class and the first item have taken 1 to 4 before it.
      b.Word(0x8005);
    }
    b.Word(1).Str(lists[l][0]);
  }
  b.Str(s.path).Str(s.param).Word(s.mode);
}

// Builds in memory the item that WriteItemBody writes as bytes from the same spec, so a change to
// one of them has to be made in the other as well.
CSceduleData MakeItem(const CItemSpec& s) {
  CSceduleData item(s.texts[0], s.texts[1], s.texts[2], s.texts[3], s.texts[4], s.texts[5], s.texts[6],
                    s.texts[7], s.texts[8], s.texts[9], s.texts[10], s.texts[11], s.texts[12], s.texts[13],
                    s.texts[14], s.path, s.param, static_cast<int16_t>(s.mode));
  item.RestartTrace({1995, 5, 1});
  return item;
}

// The defaults describe a well-formed file, and a test overrides just the field it wants to vary.
// Indices run in file order over classes and objects: 1 the array class, 2 the array, 3 the item
// class, 4 the first item, 5 the list class, 6 to 10 the first item's lists.
struct CTwoItemFile {
  std::string firstClassName = "CSceduleData";
  uint16_t firstSchema = 1;
  uint16_t secondTag = 0x8003;
  uint16_t secondListBackRef = 0;  // first tag of five back-references
};

std::string BuildTwoItemFile(const CTwoItemFile& f) {
  CBytes b;
  b.Str(".").NewClass("CObArray", 0).Word(2);
  b.NewClass(f.firstClassName, f.firstSchema);
  WriteItemBody(b, CItemSpec{}, true);
  // The default 0x8003 announces a new object of class 3. Without the high bit the word is a
  // reference to an existing object, and 0 is a null object.
  b.Word(f.secondTag);
  CItemSpec second;
  second.texts[7] = "second";
  WriteItemBody(b, second, false, f.secondListBackRef);
  DefaultTail(b);
  return b.str();
}

TEST(ArchiveObjects, SecondItemUnderClassTagReadsBackAndIsWhatWeWrite) {
  const std::string file = BuildTwoItemFile({});
  CSceduleDoc doc;
  ASSERT_EQ(doc.LoadFromBytes(file), EFileError::None);
  ASSERT_EQ(doc.ItemCount(), 2);
  EXPECT_EQ(doc.Item(0).m_strTitle, "title");
  EXPECT_EQ(doc.Item(1).m_strTitle, "second");
  EXPECT_EQ(doc.Item(1).m_pTraceYear(), std::vector<std::string>{"95"});
  EXPECT_EQ(doc.Item(1).m_nReviewMode, 1);

  // The writer hands out the same indices: class 3 for items, 5 for lists.
  CSceduleDoc built;
  CItemSpec second;
  second.texts[7] = "second";
  built.AddItem(std::make_unique<CSceduleData>(MakeItem({})));
  built.AddItem(std::make_unique<CSceduleData>(MakeItem(second)));
  std::string saved;
  ASSERT_EQ(built.SaveToBytes(saved), EFileError::None);
  // Equality with the hand-built file pins the tags as well as the texts: a writer that repeated a
  // class name or numbered objects differently would still read back, but fail here.
  EXPECT_EQ(saved, file);
}

TEST(ArchiveObjects, SharedHistoryListIsCopied) {
  // Item 1's lists are objects 6..10; item 2 refers back to them.
  CTwoItemFile f;
  f.secondListBackRef = 6;
  CSceduleDoc doc;
  ASSERT_EQ(doc.LoadFromBytes(BuildTwoItemFile(f)), EFileError::None);
  ASSERT_EQ(doc.ItemCount(), 2);
  EXPECT_EQ(doc.Item(1).m_pTraceYear(), doc.Item(0).m_pTraceYear());
  EXPECT_EQ(doc.Item(1).m_pTraceActual(), doc.Item(0).m_pTraceActual());
  // Changing the first item shows whether the second holds its own copy; with a shared list its
  // year would turn into "96" too.
  doc.Item(0).SetTraceText(ETraceList::Year, 0, "96");
  EXPECT_EQ(doc.Item(1).m_pTraceYear()[0], "95");
}

TEST(ArchiveObjects, ListSharedWithinOneItemIsCopied) {
  // Month refers back to the item's own year list (object 6), plan to its
  // day list (object 7), actual to year again; the texts are long and
  // short, so records that hold them packed and beside take part.
  const std::string longText(40, 'y');
  CBytes b;
  b.Str(".").NewClass("CObArray", 0).Word(1);
  b.NewClass("CSceduleData", 1);
  for (int t = 0; t < 15; ++t) b.Str("");
  b.NewClass("CStringArray", 0).Word(3).Str("95").Str(longText).Str("");
  b.Word(6);
  // This list becomes object 7, not 8: the back-reference written for the month takes no index of
  // its own.
  b.Word(0x8005).Word(1).Str("1");
  b.Word(7);
  b.Word(6);
  b.Str("").Str("").Word(0);
  DefaultTail(b);
  CSceduleDoc doc;
  ASSERT_EQ(doc.LoadFromBytes(b.str()), EFileError::None);
  const CSceduleData& item = doc.Item(0);
  const std::vector<std::string> year = {"95", longText, ""};
  EXPECT_EQ(item.m_pTraceYear(), year);
  EXPECT_EQ(item.m_pTraceMonth(), year);
  EXPECT_EQ(item.m_pTraceDay(), std::vector<std::string>{"1"});
  EXPECT_EQ(item.m_pTracePlan(), std::vector<std::string>{"1"});
  EXPECT_EQ(item.m_pTraceActual(), year);
  // The lists now have 3, 3, 1, 1 and 3 entries, and the count follows the shortest, so no point
  // is counted that lacks one of its values.
  EXPECT_EQ(item.TraceCount(), 1u);
  doc.Item(0).SetTraceText(ETraceList::Year, 0, "96");
  EXPECT_EQ(item.m_pTraceMonth()[0], "95");
  EXPECT_EQ(item.m_pTraceActual()[0], "95");

  // Saved, every list is written whole and reads back the same.
  std::string saved;
  ASSERT_EQ(doc.SaveToBytes(saved), EFileError::None);
  CSceduleDoc back;
  ASSERT_EQ(back.LoadFromBytes(saved), EFileError::None);
  EXPECT_TRUE(back.SameContent(doc));
  EXPECT_EQ(back.Item(0).m_pTraceMonth(), year);
}

// History texts of every length the records hold packed, just do not,
// or hold beside them, read back as written: from bytes in memory and
// from a file read through buffers of several sizes.
TEST(ArchiveObjects, HistoryTextsOfEveryLengthReadBack) {
  std::array<std::vector<std::string>, kTraceLists> lists;
  const size_t lengths[] = {0, 1, 2, 3, 7, 8, 9, 11, 12, 254, 255, 300};
  for (size_t l = 0; l < kTraceLists; ++l) {
    // 400 entries, the longer lists first, each list's lengths in another order.
    for (size_t i = 0; i < 400 - 10 * l; ++i) {
      // The list number sets the step through the lengths: list 1 takes places 1, 3, 5 and so on,
      // that is lengths 1, 3, 8. Lists 0 and 4 step by 1 and 5, which share no factor with 12, so
      // these two go through every length.
      const size_t length = lengths[(i * (l + 1) + l) % std::size(lengths)];
      lists[l].push_back(std::string(length, static_cast<char>('a' + (i + l) % 26)));
    }
  }
  CSceduleDoc doc;
  doc.AddItem(std::make_unique<CSceduleData>());
  doc.Item(0).SetTraceLists(lists[0], lists[1], lists[2], lists[3], lists[4]);
  doc.AddItem(std::make_unique<CSceduleData>());
  // The second item gets the lists in reverse, so the order of their sizes turns round: 360
  // entries first and 400 last.
  doc.Item(1).SetTraceLists(lists[4], lists[3], lists[2], lists[1], lists[0]);
  std::string saved;
  ASSERT_EQ(doc.SaveToBytes(saved), EFileError::None);

  CSceduleDoc back;
  ASSERT_EQ(back.LoadFromBytes(saved), EFileError::None);
  EXPECT_TRUE(back.SameContent(doc));
  for (size_t l = 0; l < kTraceLists; ++l) {
    EXPECT_EQ(back.Item(0).m_trace.List(static_cast<ETraceList>(l)), lists[l]);
    EXPECT_EQ(back.Item(1).m_trace.List(static_cast<ETraceList>(l)), lists[kTraceLists - 1 - l]);
  }
  // A buffer of 64 bytes is smaller than the longer texts, so one text spans several refills; 300
  // is the length of the longest text, and 4096 holds many texts at once.
  for (const size_t buffer : {size_t{64}, size_t{300}, size_t{4096}}) {
    SCOPED_TRACE(buffer);
    // An anonymous file in memory gives the reader a real descriptor without a file on disk.
    // Writing leaves the offset at the end, so it is set back to the start before the reader is
    // made.
    const int fd = ::memfd_create("hibinote-test", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, saved.data(), saved.size()), static_cast<ssize_t>(saved.size()));
    ::lseek(fd, 0, SEEK_SET);
    CSceduleDoc viaFile;
    {
      // The inner block ends the reader's life before the descriptor it reads from is closed.
      CArchiveReader ar(fd, saved.size(), buffer);
      EXPECT_EQ(viaFile.LoadFrom(ar), EFileError::None);
    }
    ::close(fd);
    EXPECT_TRUE(viaFile.SameContent(doc));
  }
}

// An item's digest taken from the bytes read equals the one taken from
// the item, however the reader's buffer cuts the bytes.
TEST(ArchiveObjects, DigestOfTheBytesReadIsTheItemsDigest) {
  // The 300-byte title is longer than the two smallest buffers, and the 120 history points below,
  // with texts of 0 to 12 bytes, put refills at many different places.
  CSceduleData item("A", "26", "12", "31", "PM", "12", "30", std::string(300, 't'), "50", "memo\r\n", "me",
                    "26", "12", "20", " 50", "/bin/true", "-x", 1);
  for (int p = 0; p < 120; ++p)
    item.AppendTrace("26", std::to_string(p % 12), "1", std::string(p % 13, 'p'), "40");
  CSceduleDoc doc;
  doc.AddItem(std::make_unique<CSceduleData>(item));
  std::string saved;
  ASSERT_EQ(doc.SaveToBytes(saved), EFileError::None);
  const uint64_t expected = ItemBodyDigest(item);
  for (const size_t buffer : {size_t{0}, size_t{64}, size_t{100}, size_t{301}, size_t{4096}}) {
    SCOPED_TRACE(buffer);
    const int fd = ::memfd_create("hibinote-test", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, saved.data(), saved.size()), static_cast<ssize_t>(saved.size()));
    ::lseek(fd, 0, SEEK_SET);
    // 0: the bytes in memory.
    std::unique_ptr<CArchiveReader> ar = buffer == 0
                                             ? std::make_unique<CArchiveReader>(saved)
                                             : std::make_unique<CArchiveReader>(fd, saved.size(), buffer);
    // These four reads step over what stands before the first item's body: separator, array tag,
    // item count and item tag. They must come in this order, and the digest starts only after
    // them, since ItemBodyDigest knows nothing of the tag.
    ar->ReadString();
    ar->ReadNewObjectTag(EClass::ObArray);
    ar->ReadCount(2);
    ar->ReadNewObjectTag(EClass::SceduleData);
    ar->BeginDigest();
    CSceduleData read;
    read.Serialize(*ar);
    uint64_t digest = 0;
    EXPECT_TRUE(ar->TakeDigest(digest));
    EXPECT_EQ(digest, expected);
    ::close(fd);
  }
  // Bytes the writer would not write give no digest: a short text in the long form.
  CBytes b;
  b.Str(".").NewClass("CObArray", 0).Word(1).NewClass("CSceduleData", 1);
  // FF 01 00 announces one byte in the long form, where the writer would use the single length
  // byte 01. The text is the same, the bytes are not, so a digest of these bytes would differ from
  // the item's.
  b.Bytes({0xFF, 0x01, 0x00, 'A'});
  for (int t = 1; t < 15; ++t) b.Str("");
  b.NewClass("CStringArray", 0).Word(0);
  for (int l = 1; l < 5; ++l) b.Word(0x8005).Word(0);
  b.Str("").Str("").Word(0);
  CArchiveReader ar(b.str());
  ar.ReadString();
  ar.ReadNewObjectTag(EClass::ObArray);
  ar.ReadCount(2);
  ar.ReadNewObjectTag(EClass::SceduleData);
  ar.BeginDigest();
  CSceduleData odd;
  odd.Serialize(ar);
  uint64_t digest = 0;
  EXPECT_FALSE(ar.TakeDigest(digest));
  // The unusual form costs the digest only; the text itself is still read.
  EXPECT_EQ(odd.m_strPriority, "A");
}

TEST(ArchiveObjects, SharedListsMayNotBlowUpASmallFile) {
  // One list that every later item refers back to, five times each.
  auto build = [](int items, int listSize) {
    CBytes b;
    b.Str(".").NewClass("CObArray", 0).Word(static_cast<uint16_t>(items));
    b.NewClass("CSceduleData", 1);
    for (int t = 0; t < 15; ++t) b.Str("");
    b.NewClass("CStringArray", 0).Word(static_cast<uint16_t>(listSize));
    for (int i = 0; i < listSize; ++i) b.Str("");
    for (int l = 1; l < 5; ++l) b.Word(0x8005).Word(0);
    b.Str("").Str("").Word(0);
    for (int k = 1; k < items; ++k) {
      b.Word(0x8003);
      for (int t = 0; t < 15; ++t) b.Str("");
      for (int l = 0; l < 5; ++l) b.Word(6);
      b.Str("").Str("").Word(0);
    }
    DefaultTail(b);
    return b.str();
  };
  CSceduleDoc doc;
  // Two referring items times five lists times 20 entries make 200 copies, which must still be
  // accepted: sharing as such is allowed.
  ASSERT_EQ(doc.LoadFromBytes(build(3, 20)), EFileError::None);
  EXPECT_EQ(doc.Item(2).m_pTraceActual().size(), 20u);
  // 1.5 million copies from a file of a few kilobytes.
  EXPECT_EQ(doc.LoadFromBytes(build(300, 1000)), EFileError::BadIndex);
}

TEST(ArchiveObjects, DamagedFilesAreRefused) {
  struct Case {
    const char* name;
    CTwoItemFile file;
    EFileError error;
  };
  // Each case spoils one field of the valid file. Tag 4 is the first item itself, where a new
  // object belongs; 0x8004 uses that same index as a class; index 50 lies past everything handed
  // out so far. CStringArray comes with its proper schema 0, so that the wrong class, not the
  // schema, is what gets refused.
  const Case cases[] = {
      {"item as back-reference", {.secondTag = 4}, EFileError::BadClass},
      {"null item", {.secondTag = 0}, EFileError::BadClass},
      {"class name one letter off", {.firstClassName = "CSceduleDate"}, EFileError::BadClass},
      {"item schema 2", {.firstSchema = 2}, EFileError::BadSchema},
      {"unknown class", {.firstClassName = "CStatusBar"}, EFileError::BadClass},
      {"known class where an item belongs",
       {.firstClassName = "CStringArray", .firstSchema = 0},
       EFileError::BadClass},
      {"class name of 64 bytes", {.firstClassName = std::string(64, 'C')}, EFileError::BadClass},
      {"index never handed out", {.secondTag = 0x8000 + 50}, EFileError::BadIndex},
      {"class tag naming an object", {.secondTag = 0x8004}, EFileError::BadClass},
      {"history list referring to a class", {.secondListBackRef = 5}, EFileError::BadClass},
      {"history list referring to an item", {.secondListBackRef = 4}, EFileError::BadClass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSceduleDoc doc;
    // A marker the file does not contain: a failed load must leave the document untouched, even
    // when the damage comes after an item that was read whole.
    doc.m_strSubTitle = "unchanged";
    EXPECT_EQ(doc.LoadFromBytes(BuildTwoItemFile(c.file)), c.error);
    // The user sees one text for these errors; the codes differ only inside the program.
    EXPECT_EQ(FormatFileMessage(c.error, "x.scd"), "予期しないファイル フォーマットです。");
    EXPECT_EQ(doc.m_strSubTitle, "unchanged");
    EXPECT_EQ(doc.ItemCount(), 0);
  }
}

TEST(ArchiveObjects, ClassNameCutShortIsBadClass) {
  CBytes b;
  // The header promises a name of 8 bytes and the file ends after 4. The expected error is that of
  // a wrong class, not of a file that ends too early.
  b.Str(".").Word(0xFFFF).Word(0).Word(8).Raw("CObA");
  CSceduleDoc doc;
  EXPECT_EQ(doc.LoadFromBytes(b.str()), EFileError::BadClass);
}

// Gives a file with line breaks, two history points an item and a password, so that cuts fall
// inside many kinds of field and the last bytes still belong to a string.
std::string ThreeItemFile() {
  CSceduleDoc doc;
  for (int i = 0; i < 3; ++i) {
    CItemSpec s;
    s.texts[7] = "item " + std::to_string(i);
    s.texts[9] = "memo\r\nline 2";
    auto item = std::make_unique<CSceduleData>(MakeItem(s));
    item->AddTracePoint();
    doc.AddItem(std::move(item));
  }
  doc.m_strPassword = "pw";
  std::string bytes;
  // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
  // function that returns a string.
  EXPECT_EQ(doc.SaveToBytes(bytes), EFileError::None);
  return bytes;
}

TEST(ArchiveTruncation, EveryCutIsRefusedAndTrailingBytesIgnored) {
  const std::string file = ThreeItemFile();
  // Starts with the empty input and ends one byte short of the whole file, which is loaded
  // separately below.
  for (size_t cut = 0; cut < file.size(); ++cut) {
    CSceduleDoc doc;
    const EFileError error = doc.LoadFromBytes(std::string_view(file).substr(0, cut));
    ASSERT_TRUE(IsFormatError(error)) << "cut at " << cut << " gave " << FileErrorName(error);
    ASSERT_EQ(doc.ItemCount(), 0);
  }
  CSceduleDoc whole;
  ASSERT_EQ(whole.LoadFromBytes(file), EFileError::None);
  CSceduleDoc padded;
  // The size of 10 is given because the padding starts with a zero byte, which would make a plain
  // literal an empty string.
  ASSERT_EQ(padded.LoadFromBytes(file + std::string("\x00\xFF garbage", 10)), EFileError::None);
  EXPECT_TRUE(padded.SameContent(whole));
  EXPECT_EQ(padded.ItemCount(), 3);
}

TEST(ArchiveRoundTrip, EveryFieldSurvives) {
  CSceduleDoc doc;
  // These bytes form no valid text in pairs, so any conversion on the way through the file would
  // change them. At 300 bytes the text also needs the long length form.
  const std::string long300(300, '\x88');  // lead bytes: kept as bytes, never converted
  CSceduleData item("G", "00", "12", "31", "AM", "12", "55", Cp932FromLiteral("年末の棚卸し"), kProgressDone,
                    "line1\r\nline2\r\n", "", long300, "", " 1", "100", "/opt/app/run", "--flag \"a b\"", 0);
  item.RestartTrace({2000, 1, 5});
  // Adds plans of 0, 25, 50 and 75 to the point RestartTrace made, five points in all, as the
  // count below expects.
  for (int i = 0; i < 4; ++i) {
    item.m_strCheckPlan = std::to_string(25 * i);
    item.AddTracePoint();
  }
  item.SetLastTraceActual(kProgressDone);
  doc.AddItem(std::make_unique<CSceduleData>(item));
  doc.AddItem(std::make_unique<CSceduleData>());  // all texts empty
  doc.m_strDateSep = "/";
  doc.m_strFollowUp = "TRUE";
  doc.m_strFollowDays = "31";
  doc.m_strFollowProgress = kProgressDone;
  doc.m_strAutoDelete = "TRUE";
  doc.m_strReserved = "";
  doc.m_strSubTitle = std::string(300, 's');
  doc.m_pColorArray[3] = 0x123456;
  doc.m_pListFont.m_nHeight = -20;
  doc.m_pListFont.m_nEscapement = 900;
  doc.m_pListFont.m_nPointSize = 150;
  doc.m_pListFont.m_bItalic = 1;
  doc.m_pListFont.m_strFaceName = Cp932FromLiteral("ＭＳ ゴシック");

  std::string saved;
  ASSERT_EQ(doc.SaveToBytes(saved), EFileError::None);
  CSceduleDoc back;
  ASSERT_EQ(back.LoadFromBytes(saved), EFileError::None);
  EXPECT_TRUE(back.SameContent(doc));
  ASSERT_EQ(back.ItemCount(), 2);
  EXPECT_EQ(back.Item(0), item);
  EXPECT_EQ(back.Item(0).TraceCount(), 5u);
  EXPECT_EQ(back.Item(0).m_pTraceYear().front(), "0");
  EXPECT_EQ(back.Item(0).m_pTraceActual().back(), kProgressDone);
  EXPECT_EQ(back.Item(1), CSceduleData());
  EXPECT_EQ(back.m_pListFont.m_nEscapement, 900);
  EXPECT_EQ(back.m_pListFont.m_logFont.lfEscapement, 0);  // the font is made upright
  std::string again;
  ASSERT_EQ(back.SaveToBytes(again), EFileError::None);
  // Saving the loaded document must give the same bytes again, which also covers stored values
  // that the comparison of contents might pass over.
  EXPECT_EQ(again, saved);
}

// Repeats the default settings by hand, because DefaultTail fixes the table at ten colours. Entry
// i is 0x010101 times i + 1, so entry 2 is 0x030303 and each one shows its place.
std::string FileWithColors(size_t count) {
  CBytes b;
  b.Str(".").NewClass("CObArray", 0).Word(0);
  b.Str("FALSE").Str(" 7").Str(" 0").Str("");
  b.NewClass("CDWordArray", 0).Word(static_cast<uint16_t>(count));
  for (size_t i = 0; i < count; ++i) b.DWord(static_cast<uint32_t>(0x010101 * (i + 1)));
  b.Str("FALSE");
  DefaultFont(b);
  b.Str(kSubTitle).Str("");
  return b.str();
}

TEST(ArchiveColors, ShortTableIsCompletedLongTableKept) {
  CSceduleDoc shortDoc;
  ASSERT_EQ(shortDoc.LoadFromBytes(FileWithColors(3)), EFileError::None);
  // Entries 0 to 2 come from the file and 3 to 9 from the defaults, so code that looks up a colour
  // by its fixed index finds one even after a short file.
  ASSERT_EQ(shortDoc.m_pColorArray.size(), 10u);
  EXPECT_EQ(shortDoc.m_pColorArray[2], 0x030303u);
  EXPECT_EQ(shortDoc.m_pColorArray[3], DefaultColors()[3]);
  EXPECT_EQ(shortDoc.m_pColorArray[9], DefaultColors()[9]);

  const std::string longFile = FileWithColors(12);
  CSceduleDoc longDoc;
  ASSERT_EQ(longDoc.LoadFromBytes(longFile), EFileError::None);
  EXPECT_EQ(longDoc.m_pColorArray.size(), 12u);
  std::string saved;
  ASSERT_EQ(longDoc.SaveToBytes(saved), EFileError::None);
  // The two extra entries have to be written back as well, or opening and saving such a file would
  // lose data.
  EXPECT_EQ(saved, longFile);
}

// An item takes six indices, one for itself and one for each of its five lists, so the index table
// limits how many items a file can hold. The test fills a document to that limit and then goes one
// past it.
TEST(ArchiveLimits, ItemCountLimitOfTheIndexTable) {
  CSceduleDoc doc;
  CSceduleData item = MakeItem({});
  for (int i = 0; i < CSceduleDoc::kMaxItems; ++i) {
    ASSERT_TRUE(doc.AddItem(std::make_unique<CSceduleData>(item)));
  }
  EXPECT_FALSE(doc.CanAddItem());
  EXPECT_FALSE(doc.AddItem(std::make_unique<CSceduleData>(item)));
  EXPECT_EQ(doc.ItemCount(), CSceduleDoc::kMaxItems);
  // The selection text has to grow with the items, as it needs a place for each of them.
  EXPECT_GE(doc.m_szSelect.size(), static_cast<size_t>(CSceduleDoc::kMaxItems));

  std::string saved;
  ASSERT_EQ(doc.SaveToBytes(saved), EFileError::None);
  CSceduleDoc back;
  ASSERT_EQ(back.LoadFromBytes(saved), EFileError::None);
  EXPECT_EQ(back.ItemCount(), CSceduleDoc::kMaxItems);

  // One more, forced past the add operation, cannot be written.
  doc.m_pItemArray.push_back(std::make_unique<CSceduleData>(item));
  // The writer checks the limit on its own and does not count on AddItem having done so.
  EXPECT_EQ(doc.SaveToBytes(saved), EFileError::BadIndex);
  // The string still held the bytes of the successful save above; a failed save must empty it, so
  // that no caller takes old bytes for the new file.
  EXPECT_TRUE(saved.empty());
}

}  // namespace
}  // namespace hibinote
