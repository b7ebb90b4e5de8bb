/*
 * Shows modal message boxes and turns the button pressed into one of the kId results. One
 * process-wide state holds the script, the recorded requests and the beep count. With a script
 * installed, Show records the request and returns the script's answer without building a box; the
 * beep comes before that choice, so it sounds and counts either way.
 */
#include "message_box.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <utility>

#include "model/program_settings.h"
#include "resources/app_strings.h"

namespace hibinote {

namespace {

struct CScriptState {
  CMessageBox::CScript m_fnScript;
  std::vector<CMessageRequest> m_shown;
  int m_nBeeps = 0;
};

// Created on first use and shared by all the static methods, so a script or record left by one
// caller is still there for the next.
CScriptState& State() {
  static CScriptState state;
  return state;
}

QMessageBox::Icon ToQtIcon(EMsgIcon icon) {
  switch (icon) {
    case EMsgIcon::Information: return QMessageBox::Information;
    case EMsgIcon::Exclamation: return QMessageBox::Warning;
    case EMsgIcon::Question: return QMessageBox::Question;
    case EMsgIcon::Stop: return QMessageBox::Critical;
    case EMsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void CMessageBox::Beep(EMsgIcon, const CProgramSettings* settings) {
  // Null settings mean silence, and only beeps really requested are counted.
  if (settings == nullptr || settings->m_bBeep == 0) return;
  ++State().m_nBeeps;
  QApplication::beep();
}

int CMessageBox::Show(QWidget* parent, const QString& text, const QString& caption, EMsgIcon icon,
                      EMsgButtons buttons, const CProgramSettings* settings) {
  const bool beep = settings != nullptr && settings->m_bBeep != 0;
  CScriptState& state = State();
  if (beep) {
    ++state.m_nBeeps;
    QApplication::beep();
  }
  if (state.m_fnScript) {
    CMessageRequest request{text, caption, icon, buttons, beep};
    // Recorded before the script runs, so the script already finds its own request in Shown(). It
    // is handed the local copy, which stays valid even if the script clears the record or opens
    // another box that makes the vector grow.
    state.m_shown.push_back(request);
    return state.m_fnScript(request);
  }
  QMessageBox box(ToQtIcon(icon), caption, text, QMessageBox::NoButton, parent);
  switch (buttons) {
    case EMsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case EMsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case EMsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case EMsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // The program's own Japanese button texts, whatever the system language.
  const std::pair<QMessageBox::StandardButton, const char*> labels[] = {{QMessageBox::Ok, kButtonOk},
                                                                        {QMessageBox::Yes, kButtonYes},
                                                                        {QMessageBox::No, kButtonNo},
                                                                        {QMessageBox::Cancel, kButtonCancel}};
  for (const auto& [id, label] : labels) {
    // button() gives null for a button this box does not have, so one label table serves all four
    // sets.
    if (QAbstractButton* button = box.button(id)) button->setText(QString::fromUtf8(label));
  }
  box.setObjectName("messageBox");
  // Cancel has no case of its own: it takes the default branch and ends as kIdCancel below.
  switch (box.exec()) {
    case QMessageBox::Ok: return kIdOk;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    default: break;
  }
  // Esc or the close box: cancel where there is one, otherwise the only answer.
  if (buttons == EMsgButtons::Ok) return kIdOk;
  // A Yes/No box has no Cancel to report, so closing it counts as No (7).
  if (buttons == EMsgButtons::YesNo) return kIdNo;
  return kIdCancel;
}

void CMessageBox::SetScript(CScript script) { State().m_fnScript = std::move(script); }
void CMessageBox::ClearScript() { State().m_fnScript = nullptr; }
const std::vector<CMessageRequest>& CMessageBox::Shown() { return State().m_shown; }
// Resets the record and the beep count together; an installed script stays.
void CMessageBox::ClearShown() {
  State().m_shown.clear();
  State().m_nBeeps = 0;
}
int CMessageBox::BeepCount() { return State().m_nBeeps; }

}  // namespace hibinote
