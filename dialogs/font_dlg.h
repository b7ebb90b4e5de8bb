#pragma once
// The list-font chooser: installed screen fonts, sizes 8 to 24 points,
// style and effects, with a sample; edits a logical-font record.

#include <QDialog>

#include "model/list_font.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;

namespace hibinote {

class CFontDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMinPoints = 8;
  static constexpr int kMaxPoints = 24;

  CFontDlg(const CLogFont& initial, QWidget* parent = nullptr);

  // The chosen font as a record (the height as a negative pixel height),
  // and its size in tenths of a point.
  CLogFont LogFont() const;
  int PointSizeTenths() const;
  // Pixels per point of the screen the list is drawn on.
  static double PixelsPerPoint();

  QFontComboBox* FaceBox() const { return m_pFace; }
  QComboBox* SizeBox() const { return m_pSize; }
  QCheckBox* BoldBox() const { return m_pBold; }
  QCheckBox* ItalicBox() const { return m_pItalic; }

 private:
  void UpdateSample();
  QFont ChosenFont() const;

  CLogFont m_initial;
  QFontComboBox* m_pFace;
  QComboBox* m_pSize;
  QCheckBox* m_pBold;
  QCheckBox* m_pItalic;
  QCheckBox* m_pUnderline;
  QCheckBox* m_pStrikeOut;
  QLabel* m_pSample;
};

}  // namespace hibinote
