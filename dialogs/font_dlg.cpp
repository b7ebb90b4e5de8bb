/*
 * Lets the user pick a face, size and styles, and converts between a CLogFont record and the
 * dialog's widgets. The constructor fills the widgets from the initial record, and ChosenFont()
 * reads them back as a QFont for both the live sample and LogFont(). Sizes are listed in points
 * but stored in pixels, so both directions go through PixelsPerPoint(). The widgets hold the
 * choice; LogFont() and PointSizeTenths() compute their results from them when called.
 */
#include "font_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

#include "dialogs/qt_text.h"
#include "dialogs/font_mapping.h"
#include "model/cp932.h"
#include "resources/app_strings.h"

namespace hibinote {

// At 96 dpi this is 96 / 72 = 1.333, so 12 points are 16 pixels. With no screen, or a resolution
// that is not positive, 96 dpi is assumed, which keeps the divisor in the constructor above zero.
double CFontDlg::PixelsPerPoint() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
  return (dpi > 0 ? dpi : 96.0) / 72.0;
}

CFontDlg::CFontDlg(const CLogFont& initial, QWidget* parent)
    : QDialog(parent),
      m_initial(initial),
      m_pFace(new QFontComboBox(this)),
      m_pSize(new QComboBox(this)),
      m_pBold(new QCheckBox(U(kFontBold), this)),
      m_pItalic(new QCheckBox(U(kFontItalic), this)),
      m_pUnderline(new QCheckBox(U(kFontUnderline), this)),
      m_pStrikeOut(new QCheckBox(U(kFontStrikeOut), this)),
      m_pSample(new QLabel(U(kFontSample), this)) {
  setObjectName("fontDialog");
  setWindowTitle(U(kFontCaption));
  m_pFace->setObjectName("fontFace");
  m_pFace->setFontFilters(QFontComboBox::ScalableFonts | QFontComboBox::NonScalableFonts);
  m_pSize->setObjectName("fontSize");
  // Sizes are added without gaps, so the row of a size is points - kMinPoints; the initial
  // selection below depends on that. The item data carries the size itself.
  for (int points = kMinPoints; points <= kMaxPoints; ++points)
    m_pSize->addItem(QString::number(points), points);
  m_pBold->setObjectName("fontBold");
  m_pItalic->setObjectName("fontItalic");
  m_pSample->setObjectName("fontSample");
  m_pSample->setMinimumSize(260, 60);
  m_pSample->setFrameShape(QFrame::StyledPanel);
  m_pSample->setAlignment(Qt::AlignCenter);

  const QString face = QString::fromStdString(Cp932ToUtf8Lossy(initial.lfFaceName));
  m_pFace->setCurrentFont(QFont(MapFaceName(face)));
  // The sign of lfHeight is dropped. Example at 96 dpi: -16 gives 16 / 1.333 = 12 points; a size
  // outside the list moves to its nearest end.
  const int pixels = initial.lfHeight < 0 ? -initial.lfHeight : initial.lfHeight;
  const int points =
      std::clamp(static_cast<int>(std::lround(pixels / PixelsPerPoint())), kMinPoints, kMaxPoints);
  m_pSize->setCurrentIndex(points - kMinPoints);
  // The check box knows only two weights: 600 and up counts as bold, and LogFont() writes back 700
  // or 400, so 600 returns as 700 and 500 as 400.
  m_pBold->setChecked(initial.lfWeight >= 600);
  m_pItalic->setChecked(initial.lfItalic != 0);
  m_pUnderline->setChecked(initial.lfUnderline != 0);
  m_pStrikeOut->setChecked(initial.lfStrikeOut != 0);

  auto* form = new QFormLayout;
  form->addRow(U(kFontFaceLabel), m_pFace);
  form->addRow(U(kFontSizeLabel), m_pSize);
  auto* styles = new QHBoxLayout;
  for (QCheckBox* box : {m_pBold, m_pItalic, m_pUnderline, m_pStrikeOut}) styles->addWidget(box);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  buttons->button(QDialogButtonBox::Cancel)->setText(U(kFontCancel));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(styles);
  layout->addWidget(m_pSample);
  layout->addWidget(buttons);

  // Connected after the initial values are set, so filling the widgets does not refresh the
  // sample; the single call at the end does it once.
  connect(m_pFace, &QFontComboBox::currentFontChanged, this, &CFontDlg::UpdateSample);
  connect(m_pSize, &QComboBox::currentIndexChanged, this, &CFontDlg::UpdateSample);
  for (QCheckBox* box : {m_pBold, m_pItalic, m_pUnderline, m_pStrikeOut}) {
    connect(box, &QCheckBox::toggled, this, &CFontDlg::UpdateSample);
  }
  UpdateSample();
}

QFont CFontDlg::ChosenFont() const {
  QFont font = m_pFace->currentFont();
  // The size must be set in pixels, because LogFont() reads pixelSize(), which is -1 for a font
  // sized in points. At 96 dpi, 11 points become 14.67, rounded to 15 pixels, and reading 15 back
  // gives 11.25, so 11 again.
  font.setPixelSize(static_cast<int>(std::lround(m_pSize->currentData().toInt() * PixelsPerPoint())));
  font.setBold(m_pBold->isChecked());
  font.setItalic(m_pItalic->isChecked());
  font.setUnderline(m_pUnderline->isChecked());
  font.setStrikeOut(m_pStrikeOut->isChecked());
  return font;
}

void CFontDlg::UpdateSample() { m_pSample->setFont(ChosenFont()); }

int CFontDlg::PointSizeTenths() const { return m_pSize->currentData().toInt() * 10; }

CLogFont CFontDlg::LogFont() const {
  // Starting from the initial record keeps the fields this dialog does not offer.
  CLogFont record = m_initial;
  const QFont font = ChosenFont();
  // The height is written as a negative number whatever sign the initial record had: 16 pixels are
  // stored as -16.
  record.lfHeight = static_cast<int16_t>(-font.pixelSize());
  // Zero lets the character width follow the height, so a width from the initial record cannot
  // distort the new font.
  record.lfWidth = 0;
  record.lfWeight = static_cast<int16_t>(m_pBold->isChecked() ? 700 : 400);
  record.lfItalic = m_pItalic->isChecked() ? 1 : 0;
  record.lfUnderline = m_pUnderline->isChecked() ? 1 : 0;
  record.lfStrikeOut = m_pStrikeOut->isChecked() ? 1 : 0;
  // The stored face name is CP932; a family it cannot name keeps the old one.
  const CCodecResult name = Utf8ToCp932(font.family().toStdString());
  if (name.m_bOk && !name.m_strText.empty()) {
    // Clearing the whole field first leaves no remains of a longer old name, and copying at most
    // kFaceNameSize - 1 bytes keeps the last byte zero.
    std::memset(record.lfFaceName, 0, kFaceNameSize);
    std::memcpy(record.lfFaceName, name.m_strText.data(), std::min(name.m_strText.size(), kFaceNameSize - 1));
  }
  return record;
}

}  // namespace hibinote
