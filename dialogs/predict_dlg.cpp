#include "predict_dlg.h"

#include <QLabel>

#include "dialogs/qt_text.h"
#include "dialogs/text_label_accessible.h"
#include "model/predict.h"

namespace hibinote {

CPredictDlg::CPredictDlg(const CSceduleData* item, const CDate& today, QWidget* parent,
                         const CTemplateOptions& options)
    : CTemplateDialog(*FindDialogTemplate(IDD_PREDICT), parent, options), m_pItem(item) {
  const CPrediction prediction = PredictCompletion(m_pItem, today);
  // A screen reader goes through the forecast line by line. Before the
  // text is set: setting it makes the toolkit cache the label's interface.
  CTextLabelAccessible::MakeReadable(Label(IDC_PREDICT_TEXT));
  SetText(IDC_PREDICT_TEXT, FromCp932(prediction.m_strText));
  // Where the font's lines come out taller than the template allows for,
  // the dialog grows so that no line of the forecast is cut off.
  QLabel* label = Label(IDC_PREDICT_TEXT);
  const int extra = label->heightForWidth(label->width()) - label->height();
  if (extra > 0) {
    label->resize(label->width(), label->height() + extra);
    QWidget* ok = Control(IDOK);
    ok->move(ok->x(), ok->y() + extra);
    setFixedSize(width(), height() + extra);
  }
}

QString CPredictDlg::Text() const { return GetText(IDC_PREDICT_TEXT); }

}  // namespace hibinote
