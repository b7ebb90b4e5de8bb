#pragma once
// Input rules of a single-line edit field as the classic edit control has
// them: a limit in CP932 bytes (a double-byte character counts two), no
// character CP932 cannot hold, optionally upper case only, and for fields
// that do not scroll, no text wider than the field. An edit that breaks a
// rule is cut back at the caret (a paste keeps what fits) or refused.
//
// Texts set from code should go through SetTextUnlimited: a stored text may
// be longer than the limit, and then the user can shorten it but not grow it.

#include <QString>
#include <QValidator>

class QLineEdit;

namespace hibinote {

class CEditValidator : public QValidator {
  Q_OBJECT

 public:
  // maxBytes 0: no byte limit. fitWidth: the field does not scroll.
  CEditValidator(QLineEdit* edit, int maxBytes, bool fitWidth, bool upperCase);

  int MaxBytes() const { return m_nMaxBytes; }
  // Puts text into the field without applying the rules.
  void SetTextUnlimited(const QString& text);

  State validate(QString& input, int& pos) const override;

  struct CCp932Count {
    int m_nBytes = 0;              // a character CP932 cannot hold counts two
    int m_nUnencodable = 0;        // characters CP932 cannot hold
    int m_nFirstUnencodable = -1;  // index of the first of them in the text
  };
  static CCp932Count CountCp932(const QString& text);

 Q_SIGNALS:
  // Queued: a typed or pasted text held this character, which CP932 cannot
  // hold, and the edit was refused.
  void CharacterRefused(const QString& character);
  // Queued: an edit was cut back or refused at the byte limit or the width.
  void LimitReached();

 private:
  bool TooWide(const QString& text) const;
  int AvailableWidth() const;

  QLineEdit* m_pEdit;
  int m_nMaxBytes;
  bool m_bFitWidth;
  bool m_bUpperCase;
  QString m_strLast;  // the field's text before the edit being validated
};

}  // namespace hibinote
