#include "predict_dlg.h"

#include <QLabel>

#include "dialogs/qt_text.h"
#include "model/predict.h"

namespace hibinote {

CPredictDlg::CPredictDlg(const CSceduleData* item, const CDate& today, QWidget* parent,
                         const CTemplateOptions& options)
    : CTemplateDialog(*FindDialogTemplate(IDD_PREDICT), parent, options), m_pItem(item) {
  const CPrediction prediction = PredictCompletion(m_pItem, today);
  SetText(IDC_PREDICT_TEXT, FromCp932(prediction.m_strText));
}

QString CPredictDlg::Text() const { return GetText(IDC_PREDICT_TEXT); }

}  // namespace hibinote
