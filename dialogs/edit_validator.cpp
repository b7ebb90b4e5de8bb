/*
 * Checks the edits of a QLineEdit as they happen and accepts each, shortens it at the caret or
 * refuses it. validate() compares the proposed text with m_strLast, which a textChanged connection
 * keeps at the text before the edit, so a field already past a limit stays editable. CountCp932()
 * supplies the byte counts and TooWide() the pixel test. SetTextUnlimited() detaches the validator
 * while code puts a text in. Both signals are queued and so arrive after validate() has returned.
 */
#include "dialogs/edit_validator.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMetaObject>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "model/cp932.h"

namespace hibinote {

namespace {

// The line edit's own inner margin on each side of its text.
constexpr int kLineEditTextMargin = 2;

// Length in UTF-16 units of the code point that ends just before pos.
int CodePointBefore(const QString& text, int pos) {
  if (pos >= 2 && text.at(pos - 1).isLowSurrogate() && text.at(pos - 2).isHighSurrogate()) return 2;
  return 1;
}

}  // namespace

// The edit owns the validator as its parent, but it is not attached here: the rules apply only
// after setValidator(), which SetTextUnlimited() also calls.
CEditValidator::CEditValidator(QLineEdit* edit, int maxBytes, bool fitWidth, bool upperCase)
    : QValidator(edit),
      m_pEdit(edit),
      m_nMaxBytes(maxBytes),
      m_bFitWidth(fitWidth),
      m_bUpperCase(upperCase),
      m_strLast(edit->text()) {
  // textChanged comes after validation, so m_strLast is the text before an edit.
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_strLast = text; });
}

void CEditValidator::SetTextUnlimited(const QString& text) {
  // Without a validator, setText() cannot be cut or refused; textChanged still updates m_strLast,
  // so even an overlong text becomes the baseline for the next edit.
  m_pEdit->setValidator(nullptr);
  m_pEdit->setText(text);
  m_pEdit->setValidator(this);
}

// Example: for "a", one kana and one emoji the whole conversion fails, so the loop adds 1 + 2 + 2
// = 5 bytes and reports one unencodable character, first at index 2.
CEditValidator::CCp932Count CEditValidator::CountCp932(const QString& text) {
  CCp932Count count;
  const CCodecResult whole = Utf8ToCp932(text.toStdString());
  if (whole.m_bOk) {
    count.m_nBytes = static_cast<int>(whole.m_strText.size());
    return count;
  }
  // Some character cannot be held: count character by character.
  for (int i = 0; i < text.size();) {
    const int len =
        text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    const CCodecResult one = Utf8ToCp932(text.mid(i, len).toStdString());
    if (one.m_bOk) {
      count.m_nBytes += static_cast<int>(one.m_strText.size());
    } else {
      count.m_nBytes += 2;
      if (count.m_nUnencodable++ == 0) count.m_nFirstUnencodable = i;
    }
    i += len;
  }
  return count;
}

int CEditValidator::AvailableWidth() const {
  QStyleOptionFrame option;
  option.initFrom(m_pEdit);
  option.rect = m_pEdit->rect();
  option.lineWidth =
      m_pEdit->hasFrame() ? m_pEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_pEdit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents = m_pEdit->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_pEdit);
  const QMargins margins = m_pEdit->textMargins();
  return contents.width() - margins.left() - margins.right() - 2 * kLineEditTextMargin;
}

bool CEditValidator::TooWide(const QString& text) const {
  if (!m_bFitWidth) return false;
  QString shown = text;
  // In both password modes the width is that of the mask character repeated once for each UTF-16
  // unit, not that of the text.
  if (m_pEdit->echoMode() == QLineEdit::Password || m_pEdit->echoMode() == QLineEdit::PasswordEchoOnEdit) {
    const QChar mask(m_pEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, m_pEdit));
    shown = QString(text.size(), mask);
  }
  // The caret needs one pixel after the last character.
  return m_pEdit->fontMetrics().horizontalAdvance(shown) + 1 > AvailableWidth();
}

QValidator::State CEditValidator::validate(QString& input, int& pos) const {
  // Unchanged text passes before upper-casing, so lower-case letters set from code stay until a
  // real edit, which then converts the whole string.
  if (input == m_strLast) return Acceptable;
  auto* self = const_cast<CEditValidator*>(this);
  if (m_bUpperCase) {
    for (QChar& ch : input) {
      if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ch = QChar(ch.unicode() - 'a' + 'A');
    }
  }
  const CCp932Count last = CountCp932(m_strLast);
  CCp932Count now = CountCp932(input);
  // Counts are compared instead of demanding zero: a stored text with one such character can still
  // be edited, but an edit that adds a second is refused.
  if (now.m_nUnencodable > last.m_nUnencodable) {
    const int at = now.m_nFirstUnencodable;
    const QString character = input.mid(at, input.at(at).isHighSurrogate() && at + 1 < input.size() ? 2 : 1);
    // With self as the context object, a call still pending when the validator is destroyed is
    // dropped.
    QMetaObject::invokeMethod(
        self, [self, character] { Q_EMIT self->CharacterRefused(character); }, Qt::QueuedConnection);
    return Invalid;
  }
  // A text already past a rule (set from code) may shrink but not grow.
  const int byteBound = m_nMaxBytes > 0 ? std::max(m_nMaxBytes, last.m_nBytes) : -1;
  // If the old text was already too wide, the width test is off for this edit; otherwise deleting
  // one character could be refused because the rest is still too wide.
  const bool lastTooWide = TooWide(m_strLast);
  auto breaksRule = [&](const QString& text, int bytes) {
    if (byteBound >= 0 && bytes > byteBound) return true;
    return !lastTooWide && TooWide(text);
  };
  if (!breaksRule(input, now.m_nBytes)) return Acceptable;
  // The inserted text ends at the caret: cut it back from there.
  QString cut = input;
  int caret = std::clamp(pos, 0, static_cast<int>(cut.size()));
  int bytes = now.m_nBytes;
  // Example: limit 7, "abcd" plus two pasted kana is 8 bytes with the caret at 6. Removing the
  // last kana leaves 6 bytes, so one kana stays and the caret is 5. Whole code points are removed,
  // so no surrogate pair is split.
  while (caret > 0 && breaksRule(cut, bytes)) {
    const int len = CodePointBefore(cut, caret);
    bytes -= CountCp932(cut.mid(caret - len, len)).m_nBytes;
    cut.remove(caret - len, len);
    caret -= len;
  }
  QMetaObject::invokeMethod(
      self, [self] { Q_EMIT self->LimitReached(); }, Qt::QueuedConnection);
  // Nothing of the insertion fitted, or the text is still over a rule with the caret at 0; Invalid
  // makes the line edit restore the old text.
  if (cut == m_strLast || breaksRule(cut, bytes)) return Invalid;
  input = cut;
  pos = caret;
  return Acceptable;
}

}  // namespace hibinote
