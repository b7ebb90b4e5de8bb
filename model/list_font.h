#pragma once
// The list font as stored in a schedule file, and the logical-font record
// the font dialog edits. Turning the record into a system font belongs to
// the view; MakeFont here only builds the record and bumps m_nGeneration so
// views know to remake their font.

#include <cstdint>
#include <string>

namespace hibinote {

class CArchiveReader;
class CArchiveWriter;

constexpr size_t kFaceNameSize = 32;  // bytes including the terminating zero

struct CLogFont {
  int16_t lfHeight = 0;
  int16_t lfWidth = 0;
  int16_t lfEscapement = 0;
  int16_t lfOrientation = 0;
  int16_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[kFaceNameSize] = {};

  bool operator==(const CLogFont&) const = default;
};

class CListFont {
 public:
  CListFont() { MakeFont(); }

  void Serialize(CArchiveWriter& ar) const;
  void Serialize(CArchiveReader& ar);  // then MakeFont

  // Record from the stored members; the escapement is always 0 and the
  // face name is cut to 31 bytes.
  void MakeFont();
  // The record's face name from m_strFaceName (cut to 31 bytes).
  void RefreshFaceName();
  // Stored members from the record, the escapement included.
  void FromLogFont();
  // The printer's copy: every stored member except m_nPointSize.
  CListFont CopyForPrinter() const;

  // Equal stored description (what the file holds).
  bool SameDescription(const CListFont& other) const;

  int16_t m_nHeight = -14;
  int16_t m_nWidth = 0;
  int16_t m_nEscapement = 0;
  int16_t m_nOrientation = 0;
  int16_t m_nWeight = 400;
  int16_t m_nPointSize = 0;  // tenths of a point, from the font dialog
  uint8_t m_bItalic = 0;
  uint8_t m_bUnderline = 0;
  uint8_t m_bStrikeOut = 0;
  uint8_t m_nCharSet = 1;
  uint8_t m_nOutPrecision = 0;
  uint8_t m_nClipPrecision = 0;
  uint8_t m_nQuality = 0;
  uint8_t m_nPitchAndFamily = 0;
  std::string m_strFaceName = "FixedSys";

  CLogFont m_logFont;
  unsigned m_nGeneration = 0;
};

}  // namespace hibinote
