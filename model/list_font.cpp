/*
 * Holds a font description in separate fields and mirrors it in m_logFont. The fields are what
 * gets serialized; MakeFont copies them into m_logFont and FromLogFont copies them back, so
 * whoever changes one side must call the matching method. The point size has no counterpart in
 * m_logFont.
 */
#include "list_font.h"

#include <algorithm>
#include <cstring>

#include "archive.h"

namespace hibinote {

void CListFont::Serialize(CArchiveWriter& ar) const {
  for (int16_t value : {m_nHeight, m_nWidth, m_nEscapement, m_nOrientation, m_nWeight}) {
    // Negative values survive as two's complement: -12 is written as 65524 and the reader's cast
    // turns it back into -12.
    ar.WriteWord(static_cast<uint16_t>(value));
  }
  for (uint8_t value : {m_bItalic, m_bUnderline, m_bStrikeOut, m_nCharSet, m_nOutPrecision, m_nClipPrecision,
                        m_nQuality, m_nPitchAndFamily}) {
    ar.WriteByte(value);
  }
  ar.WriteString(m_strFaceName);
  ar.WriteWord(static_cast<uint16_t>(m_nPointSize));
}

// Must read in exactly the order the writer uses, five words, eight bytes, the face name and the
// point size, as no field is tagged. MakeFont comes last because it needs the fields filled.
void CListFont::Serialize(CArchiveReader& ar) {
  for (int16_t* value : {&m_nHeight, &m_nWidth, &m_nEscapement, &m_nOrientation, &m_nWeight}) {
    *value = static_cast<int16_t>(ar.ReadWord());
  }
  for (uint8_t* value : {&m_bItalic, &m_bUnderline, &m_bStrikeOut, &m_nCharSet, &m_nOutPrecision,
                         &m_nClipPrecision, &m_nQuality, &m_nPitchAndFamily}) {
    *value = ar.ReadByte();
  }
  m_strFaceName = ar.ReadString();
  m_nPointSize = static_cast<int16_t>(ar.ReadWord());
  MakeFont();
}

void CListFont::MakeFont() {
  m_logFont = CLogFont{};
  m_logFont.lfHeight = m_nHeight;
  m_logFont.lfWidth = m_nWidth;
  // m_nEscapement keeps its own value and is still serialized; only m_logFont gets 0, which a
  // later FromLogFont would copy back into the field.
  m_logFont.lfEscapement = 0;
  m_logFont.lfOrientation = m_nOrientation;
  m_logFont.lfWeight = m_nWeight;
  m_logFont.lfItalic = m_bItalic;
  m_logFont.lfUnderline = m_bUnderline;
  m_logFont.lfStrikeOut = m_bStrikeOut;
  m_logFont.lfCharSet = m_nCharSet;
  m_logFont.lfOutPrecision = m_nOutPrecision;
  m_logFont.lfClipPrecision = m_nClipPrecision;
  m_logFont.lfQuality = m_nQuality;
  m_logFont.lfPitchAndFamily = m_nPitchAndFamily;
  RefreshFaceName();
  // Goes up with each rebuild, so a changed number tells that m_logFont was filled anew, even with
  // equal values.
  ++m_nGeneration;
}

void CListFont::RefreshFaceName() {
  std::memset(m_logFont.lfFaceName, 0, kFaceNameSize);
  // Leaves room for the final zero from memset. A longer name is cut here only; m_strFaceName
  // stays whole.
  const size_t length = std::min(m_strFaceName.size(), kFaceNameSize - 1);
  std::memcpy(m_logFont.lfFaceName, m_strFaceName.data(), length);
}

void CListFont::FromLogFont() {
  m_nHeight = m_logFont.lfHeight;
  m_nWidth = m_logFont.lfWidth;
  m_nEscapement = m_logFont.lfEscapement;
  m_nOrientation = m_logFont.lfOrientation;
  m_nWeight = m_logFont.lfWeight;
  m_bItalic = m_logFont.lfItalic;
  m_bUnderline = m_logFont.lfUnderline;
  m_bStrikeOut = m_logFont.lfStrikeOut;
  m_nCharSet = m_logFont.lfCharSet;
  m_nOutPrecision = m_logFont.lfOutPrecision;
  m_nClipPrecision = m_logFont.lfClipPrecision;
  m_nQuality = m_logFont.lfQuality;
  m_nPitchAndFamily = m_logFont.lfPitchAndFamily;
  // strnlen stops at the array's end if the name fills it without a final zero.
  m_strFaceName.assign(m_logFont.lfFaceName, strnlen(m_logFont.lfFaceName, kFaceNameSize));
}

CListFont CListFont::CopyForPrinter() const {
  CListFont copy = *this;
  copy.m_nPointSize = 0;
  copy.MakeFont();
  return copy;
}

// Compares the fields alone; m_logFont and the generation may differ between fonts that count as
// the same.
bool CListFont::SameDescription(const CListFont& o) const {
  return m_nHeight == o.m_nHeight && m_nWidth == o.m_nWidth && m_nEscapement == o.m_nEscapement &&
         m_nOrientation == o.m_nOrientation && m_nWeight == o.m_nWeight && m_nPointSize == o.m_nPointSize &&
         m_bItalic == o.m_bItalic && m_bUnderline == o.m_bUnderline && m_bStrikeOut == o.m_bStrikeOut &&
         m_nCharSet == o.m_nCharSet && m_nOutPrecision == o.m_nOutPrecision &&
         m_nClipPrecision == o.m_nClipPrecision && m_nQuality == o.m_nQuality &&
         m_nPitchAndFamily == o.m_nPitchAndFamily && m_strFaceName == o.m_strFaceName;
}

}  // namespace hibinote
