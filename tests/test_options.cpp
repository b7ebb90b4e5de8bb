// The options command's rules and the password rules.

#include <gtest/gtest.h>

#include "model/color_table.h"
#include "model/cp932.h"
#include "model/options.h"
#include "model/password.h"
#include "model/schedule_doc.h"

namespace hibinote {
namespace {

TEST(Options, StartFromTheDocumentAndTheProgram) {
  CSceduleDoc doc;
  CProgramSettings settings;
  settings.m_bTimeInDeadline = 1;
  COptionValues values = OptionValuesFrom(doc, settings);
  // A new document: YY.MM.DD, follow-up off with " 0" and " 7", no
  // automatic deletion (its text is empty), no password.
  EXPECT_EQ(values.m_strTokenPreview, "YY.MM.DD");
  EXPECT_EQ(values.m_bCheckFollowUp, 0);
  EXPECT_EQ(values.m_bCheckAutoDelete, 0);
  EXPECT_EQ(values.m_strFollowProgress, " 0");
  EXPECT_EQ(values.m_strFollowDays, " 7");
  EXPECT_EQ(values.m_bCheckPassword, 0);
  EXPECT_EQ(values.m_bTimeInDeadline, 1);
  EXPECT_EQ(values.m_bBeep, 0);
  EXPECT_EQ(TokenPreview("/"), "YY/MM/DD");

  // Only the exact text TRUE counts as on.
  const struct {
    const char* text;
    int16_t checked;
  } flags[] = {{"TRUE", 1}, {"FALSE", 0}, {"", 0}, {"true", 0}, {"TRUE ", 0}};
  for (const auto& f : flags) {
    SCOPED_TRACE(f.text);
    doc.m_strFollowUp = f.text;
    doc.m_strAutoDelete = f.text;
    values = OptionValuesFrom(doc, settings);
    EXPECT_EQ(values.m_bCheckFollowUp, f.checked);
    EXPECT_EQ(values.m_bCheckAutoDelete, f.checked);
  }
  doc.m_strPassword = "ABC";
  EXPECT_EQ(OptionValuesFrom(doc, settings).m_bCheckPassword, 1);
}

TEST(Options, ApplyWritesTrueOrFalseAndTheProgramSettings) {
  CSceduleDoc doc;
  ASSERT_TRUE(doc.m_strAutoDelete.empty());
  doc.m_strReserved = "x";
  CProgramSettings settings;
  COptionValues values = OptionValuesFrom(doc, settings);
  values.m_strDateSep = "/";
  values.m_strFollowDays = "31";
  values.m_strFollowProgress = Cp932FromLiteral("完");
  values.m_strSubTitle = "sub";
  values.m_strPassword = "PW";
  values.m_bCheckFollowUp = 1;
  values.m_bBeep = 1;
  values.m_bMaximizeChild = 1;
  ApplyOptionValues(values, doc, settings);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.m_strAutoDelete, "FALSE");  // empty before: stored as FALSE
  EXPECT_EQ(doc.m_strFollowUp, "TRUE");
  EXPECT_EQ(doc.m_strReserved, "FALSE");
  EXPECT_EQ(doc.m_strDateSep, "/");
  EXPECT_EQ(doc.m_strFollowDays, "31");
  EXPECT_EQ(doc.m_strFollowProgress, Cp932FromLiteral("完"));
  EXPECT_EQ(doc.m_strSubTitle, "sub");
  EXPECT_EQ(doc.m_strPassword, "PW");
  EXPECT_EQ(settings.m_bBeep, 1);
  EXPECT_EQ(settings.m_bTimeInDeadline, 0);
  EXPECT_EQ(settings.m_bMaximizeChild, 1);

  // The password survives a save and a reload; the file holds it scrambled.
  std::string bytes;
  ASSERT_EQ(doc.SaveToBytes(bytes), EFileError::None);
  EXPECT_EQ(bytes.find("PW"), std::string::npos);
  CSceduleDoc reread;
  ASSERT_EQ(reread.LoadFromBytes(bytes), EFileError::None);
  EXPECT_EQ(reread.m_strPassword, "PW");
  EXPECT_EQ(reread.m_strAutoDelete, "FALSE");
}

TEST(Password, ChoiceFromTheTwoEntries) {
  using O = std::optional<std::string>;
  const struct {
    const char* name;
    std::string current;
    O first, second;
    bool mismatch, checked;
    std::string password;
  } cases[] = {
      {"twice the same", "", O("ABC"), O("ABC"), false, true, "ABC"},
      {"different", "", O("ABC"), O("ABD"), true, false, ""},
      {"first cancelled", "", std::nullopt, std::nullopt, false, false, ""},
      {"second cancelled", "", O("ABC"), std::nullopt, true, false, ""},
      {"two empty entries", "", O(""), O(""), false, false, ""},
      {"empty, then cancelled", "", O(""), std::nullopt, false, false, ""},
      {"case counts", "", O("ABC"), O("abc"), true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CPasswordChoice choice = ChoosePassword(c.current, c.first, c.second);
    EXPECT_EQ(choice.m_bMismatch, c.mismatch);
    EXPECT_EQ(choice.m_bChecked, c.checked);
    EXPECT_EQ(choice.m_strPassword, c.password);
  }
}

TEST(Password, UpperCaseLeavesDoubleByteCharactersAlone) {
  // "ア" is 83 41 and "ム" 83 80; 'a' (0x61) as a trail byte must stay.
  const std::string kanaA = Cp932FromLiteral("ア");
  const std::string trailA = "\x82\x61";  // "ａ" (full-width a), trail byte 0x61
  const struct {
    std::string in, out;
  } cases[] = {
      {"abc", "ABC"},
      {"aB1-z", "AB1-Z"},
      {trailA + "a", trailA + "A"},
      {"x" + kanaA + "y", "X" + kanaA + "Y"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UpperCasePassword(c.in), c.out) << c.in;
}

TEST(Password, AskedOnceBeforeTheFirstDrawing) {
  CSceduleDoc doc;
  EXPECT_FALSE(NeedsPassword(doc));
  EXPECT_TRUE(PasswordAccepted(doc, std::nullopt));  // nothing to ask
  doc.m_strPassword = "SECRET";
  EXPECT_TRUE(NeedsPassword(doc));
  EXPECT_TRUE(PasswordAccepted(doc, std::string("SECRET")));
  EXPECT_FALSE(PasswordAccepted(doc, std::string("secret")));
  EXPECT_FALSE(PasswordAccepted(doc, std::string("SECRET ")));
  EXPECT_FALSE(PasswordAccepted(doc, std::string()));
  EXPECT_FALSE(PasswordAccepted(doc, std::nullopt));
  doc.m_bFirstDraw = 0;  // already drawn: a split view does not ask
  EXPECT_FALSE(NeedsPassword(doc));
  EXPECT_TRUE(PasswordAccepted(doc, std::nullopt));
}

// The defaults of a new document, and the write-back of the scheme.
TEST(ColorTable, DefaultsAndWriteBack) {
  CSceduleDoc doc;
  const CColorScheme defaults = ColorSchemeOf(doc);
  EXPECT_EQ(defaults, (CColorScheme{Rgb(255, 0, 0), Rgb(128, 0, 128), Rgb(0, 128, 0), Rgb(0, 0, 128),
                                    Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 128), Rgb(255, 255, 255),
                                    Rgb(0, 0, 128), Rgb(0, 0, 128)}));
  CColorScheme colors = defaults;
  colors[kColorBackground] = Rgb(0, 0, 0);
  ApplyColorScheme(colors, doc);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.m_pColorArray[kColorBackground], 0u);

  // A table read with more entries keeps the ones past the tenth; a short
  // one is completed with the defaults.
  doc.m_pColorArray.push_back(0x123456);
  ApplyColorScheme(defaults, doc);
  ASSERT_EQ(doc.m_pColorArray.size(), 11u);
  EXPECT_EQ(doc.m_pColorArray[10], 0x123456u);
  doc.m_pColorArray = {1, 2, 3};
  const CColorScheme completed = ColorSchemeOf(doc);
  EXPECT_EQ(completed[2], 3u);
  EXPECT_EQ(completed[9], defaults[9]);
  ApplyColorScheme(completed, doc);
  EXPECT_EQ(doc.m_pColorArray.size(), 10u);
}

}  // namespace
}  // namespace hibinote
