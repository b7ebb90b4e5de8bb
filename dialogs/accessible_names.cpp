#include "dialogs/accessible_names.h"

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <cstring>

#include "dialogs/dialog_builder.h"
#include "resources/accessible_strings.h"
#include "resources/control_labels.h"

namespace hibinote {

namespace {

const CControlLabel* FindLabel(int dialogId, int controlId) {
  for (const CControlLabel& entry : kControlLabels) {
    if (entry.m_nDialog == dialogId && entry.m_nControl == controlId) return &entry;
  }
  return nullptr;
}

// The label of the template with the text that lies nearest to the
// control (a template may use one text twice, as "進捗" in the item dialog).
QLabel* NearestLabel(const CTemplateDialog& dialog, const char* text, const QWidget* control) {
  QLabel* best = nullptr;
  int bestDistance = 0;
  for (int i = 0; i < dialog.ControlCount(); ++i) {
    auto* label = qobject_cast<QLabel*>(dialog.ControlAt(i));
    if (label == nullptr || label->text() != QString::fromUtf8(text)) continue;
    const int distance = (label->geometry().center() - control->geometry().center()).manhattanLength();
    if (best == nullptr || distance < bestDistance) {
      best = label;
      bestDistance = distance;
    }
  }
  return best;
}

// Runs of blanks that space a caption out on the screen read as one.
QString Spoken(const char* text) { return QString::fromUtf8(text).simplified(); }

}  // namespace

QString ControlLabelName(int dialogId, int controlId) {
  const CControlLabel* entry = FindLabel(dialogId, controlId);
  if (entry == nullptr) return QString();
  QString name = Spoken(entry->m_pszCaption);
  if (entry->m_pszUnit != nullptr) name += QLatin1Char(' ') + Spoken(entry->m_pszUnit);
  return name;
}

void NameDialogControls(CTemplateDialog& dialog) {
  const int dialogId = dialog.Template().m_nId;
  for (int i = 0; i < dialog.ControlCount(); ++i) {
    QWidget* control = dialog.ControlAt(i);
    const CControlTemplate& ctl = dialog.Template().m_controls[static_cast<size_t>(i)];
    if (ctl.m_eKind == ECtlKind::OwnerDrawButton) {
      const QString text = QString::fromUtf8(ctl.m_pszText);
      if (text == QLatin1String("BWD_1")) {
        control->setAccessibleName(QString::fromUtf8(kArrowPrevious));
      } else if (text == QLatin1String("FWD_1")) {
        control->setAccessibleName(QString::fromUtf8(kArrowNext));
      } else {
        control->setAccessibleName(text);
      }
      continue;
    }
    const CControlLabel* entry = FindLabel(dialogId, ctl.m_nId);
    if (entry == nullptr || ctl.m_eKind == ECtlKind::Label) continue;
    // A label is the buddy of one field: the first it names ("期    限"
    // names the year, month and day of the chart).
    QLabel* caption = NearestLabel(dialog, entry->m_pszCaption, control);
    if (caption != nullptr && caption->buddy() == nullptr) caption->setBuddy(control);
    control->setAccessibleName(ControlLabelName(dialogId, ctl.m_nId));
  }
  NameValueLabels(dialog);
}

void NameValueLabels(CTemplateDialog& dialog) {
  const int dialogId = dialog.Template().m_nId;
  for (const CControlLabel& entry : kControlLabels) {
    if (entry.m_nDialog != dialogId) continue;
    QLabel* label = dialog.Label(entry.m_nControl);
    if (label == nullptr) continue;
    QString name = Spoken(entry.m_pszCaption) + QLatin1Char(' ') + label->text();
    if (entry.m_pszUnit != nullptr) name += Spoken(entry.m_pszUnit);
    label->setAccessibleName(name);
  }
}

}  // namespace hibinote
