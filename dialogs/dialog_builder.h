#pragma once
// A modal dialog built from a dialog template (resources/dialog_templates.h).
// Every control becomes a widget placed by the dialog font's base units and
// named "ctl_<id>" (unnumbered ones "ctl_static_<template index>"); code finds
// it by its fixed id. Tab order is template order.
//
// Classic dialog behaviour: a push button sends its id to OnCommand; 1 ends
// the dialog through OnOK with 1, 2 through OnCancel with 2; Esc and the close
// box count as 2 whether or not the template has that button. Enter presses
// the default push button.

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "resources/dialog_templates.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace hibinote {

class CArrowButton;
class CEditValidator;
class CPictureWidget;

// Average character width and the character height of a dialog font, in
// pixels. Dialog units: x × m_nX / 4, y × m_nY / 8.
struct CDialogBaseUnits {
  int m_nX = 0;
  int m_nY = 0;
};

// m_nY is the font's height; m_nX is the width of the 52 letters A–Z a–z
// halved twice over 26 with rounding, as the classic rule has it.
CDialogBaseUnits DialogBaseUnits(const QFont& font);
// Both rounded to the nearest pixel, halves away from zero.
int DluToPixelsX(int dlu, const CDialogBaseUnits& units);
int DluToPixelsY(int dlu, const CDialogBaseUnits& units);
QRect DluToPixels(const QRect& dlu, const CDialogBaseUnits& units);
// The font a template names: face through MapFaceName, points to whole
// pixels at the screen's logical resolution.
QFont DialogFont(const char* faceName, int pointSize);

struct CTemplateOptions {
  int m_nPointSize = 0;  // 0: the template's size
  // Makes the widget of an owner-drawn button other than the arrow buttons;
  // without it, or when it returns null, a plain push button stands in.
  std::function<QAbstractButton*(const CControlTemplate&, QWidget* parent)> m_fnMakeOwnerDraw;
};

class CTemplateDialog : public QDialog {
  Q_OBJECT

 public:
  // templateId must name a template in resources/dialog_templates.h.
  explicit CTemplateDialog(int templateId, QWidget* parent = nullptr);
  CTemplateDialog(const CDialogTemplate& tpl, QWidget* parent, const CTemplateOptions& options = {});
  ~CTemplateDialog() override;

  const CDialogTemplate& Template() const { return m_tpl; }
  CDialogBaseUnits BaseUnits() const { return m_units; }
  QRect MapDialogRect(const QRect& dlu) const { return DluToPixels(dlu, m_units); }

  // Control lookup: null when no control has the id or it is of another kind.
  QWidget* Control(int id) const;
  // By template index, for the unnumbered controls too.
  QWidget* ControlAt(int index) const;
  int ControlCount() const { return static_cast<int>(m_controls.size()); }
  const CControlTemplate* ControlTemplate(int id) const;
  QLineEdit* Edit(int id) const;
  QPlainTextEdit* MultiLineEdit(int id) const;
  CEditValidator* EditValidator(int id) const;
  QComboBox* DropList(int id) const;
  // The pixels drop-down list id lacks to show its widest entry beside its
  // arrow at the dialog's font; 0 when it is wide enough.
  int DropListShortfall(int id) const;
  QListWidget* ListBox(int id) const;
  QAbstractButton* Button(int id) const;
  QPushButton* PushButton(int id) const;
  QRadioButton* RadioButton(int id) const;
  QButtonGroup* RadioGroup(int id) const;
  QCheckBox* CheckBox(int id) const;
  QLabel* Label(int id) const;
  QGroupBox* GroupBox(int id) const;
  QFrame* Frame(int id) const;
  CArrowButton* ArrowButton(int id) const;
  CPictureWidget* Icon(int id) const;

  // Window texts. A drop-down list's text is its selected entry, empty when
  // none is selected. SetText puts an edit's text in without its limit.
  QString GetText(int id) const;
  void SetText(int id, const QString& text);
  void EnableControl(int id, bool enable);
  bool IsControlEnabled(int id) const;

  // Lists: appends, or inserts in order when the list is sorted (case-blind
  // comparison); returns the entry's index, or -1 when id is not a list.
  int AddString(int id, const QString& text);
  // Selects the entry whose text equals text; none matches: no selection, -1.
  int SelectString(int id, const QString& text);
  // Checks checkId and unchecks the other radio buttons firstId…lastId in
  // template order; a checkId outside them unchecks them all.
  void CheckRadioButton(int firstId, int lastId, int checkId);
  // Index within the radio group that starts at firstId of the checked
  // button, or -1 when none is checked.
  int CheckedRadioIndex(int firstId) const;

  void reject() override;

 protected:
  // A button of the template was clicked; the base sends 1 to OnOK and 2 to
  // OnCancel, which end the dialog with that number.
  virtual void OnCommand(int id);
  virtual void OnOK();
  virtual void OnCancel();

  void showEvent(QShowEvent* event) override;

 private:
  struct CControl {
    const CControlTemplate* m_pTemplate;
    QWidget* m_pWidget;
    CEditValidator* m_pValidator = nullptr;
    QButtonGroup* m_pRadioGroup = nullptr;
  };

  void Build(const CTemplateOptions& options);
  // One control of the template, placed; one function for each kind.
  QWidget* MakeControl(const CControlTemplate& ctl, const CTemplateOptions& options, CControl& entry);
  QWidget* MakeEdit(const CControlTemplate& ctl, const QString& text, const QRect& place, CControl& entry);
  QWidget* MakeDropList(const CControlTemplate& ctl, const QRect& place);
  QWidget* MakeListBox(const CControlTemplate& ctl, const QRect& place);
  QWidget* MakePushButton(const CControlTemplate& ctl, const QString& text, const QRect& place);
  QWidget* MakeOwnerDrawButton(const CControlTemplate& ctl, const QString& text, const QRect& place,
                               const CTemplateOptions& options);
  QWidget* MakeLabel(const CControlTemplate& ctl, const QString& text, const QRect& place);
  QWidget* MakeFrame(const CControlTemplate& ctl, const QRect& place);
  QWidget* MakeIcon(const QString& text, const QRect& place);
  void PlaceWindow();
  const CControl* Find(int id) const;

  const CDialogTemplate& m_tpl;
  QFont m_font;
  CDialogBaseUnits m_units;
  std::vector<CControl> m_controls;
  bool m_bPlaced = false;
};

}  // namespace hibinote
