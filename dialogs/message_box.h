#pragma once
// The one way the program shows a message box: the system beep first when
// the program setting asks for it, then a modal box with the fixed caption,
// icon and buttons. Tests install a script that answers boxes instead of
// showing them and records what was asked.

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace hibinote {

struct CProgramSettings;

enum class EMsgIcon { None, Information, Exclamation, Question, Stop };
enum class EMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };

// Results, numbered as the dialogs' results are.
enum EMsgResult { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

struct CMessageRequest {
  QString m_strText;
  QString m_strCaption;
  EMsgIcon m_eIcon;
  EMsgButtons m_eButtons;
  bool m_bBeeped;
};

class CMessageBox {
 public:
  // The beep setting is read from settings (may be null: no beep).
  static int Show(QWidget* parent, const QString& text, const QString& caption, EMsgIcon icon,
                  EMsgButtons buttons, const CProgramSettings* settings);

  // Tests: while a script is installed, boxes are answered by it and
  // recorded instead of shown.
  using CScript = std::function<int(const CMessageRequest&)>;
  static void SetScript(CScript script);
  static void ClearScript();
  static const std::vector<CMessageRequest>& Shown();
  static void ClearShown();
  static int BeepCount();
};

}  // namespace hibinote
