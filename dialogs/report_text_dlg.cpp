/*
 * Fills the window once, in the constructor: the text goes into the read-only field, from which
 * the copy button takes it again in full, and OK accepts the dialog.
 */
#include "dialogs/report_text_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hibinote {

CReportTextDlg::CReportTextDlg(QWidget* parent, const QString& title, const QString& text)
    : QDialog(parent), m_pText(new QPlainTextEdit(this)) {
  setObjectName("reportTextDlg");
  setWindowTitle(title);
  m_pText->setObjectName("reportText");
  m_pText->setReadOnly(true);
  // setReadOnly sets the interaction flags itself, so these must come after it; the keyboard flag
  // allows selecting without a mouse.
  m_pText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_pText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_pText->setPlainText(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  // A button with ActionRole does not emit accepted, so copying leaves the dialog open.
  QPushButton* copy = buttons->addButton(QString::fromUtf8("コピー(&C)"), QDialogButtonBox::ActionRole);
  copy->setObjectName("reportCopy");
  connect(copy, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(m_pText->toPlainText()); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pText);
  layout->addWidget(buttons);
  const QFontMetrics metrics(m_pText->font());
  resize(metrics.averageCharWidth() * 90, metrics.lineSpacing() * 18);
}

}  // namespace hibinote
