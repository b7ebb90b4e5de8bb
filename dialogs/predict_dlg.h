#pragma once
// The completion forecast "作業完了日の予測" (template 158): the text the
// model builds for one item and today, shown once when the dialog opens.

#include "dialogs/dialog_builder.h"
#include "model/calendar.h"

namespace hibinote {

class CSceduleData;

class CPredictDlg : public CTemplateDialog {
  Q_OBJECT

 public:
  // item may be null: the text stays empty.
  CPredictDlg(const CSceduleData* item, const CDate& today, QWidget* parent = nullptr,
              const CTemplateOptions& options = {});

  QString Text() const;

 private:
  const CSceduleData* m_pItem;
};

}  // namespace hibinote
