#pragma once
// One command of a document's undo history: the change the command made,
// as the model recorded it, taken back and done again on the document.

#include <QUndoCommand>

#include "model/doc_change.h"

namespace hibinote {

class CSceduleDoc;

class CDocUndoCommand : public QUndoCommand {
 public:
  CDocUndoCommand(CSceduleDoc* doc, const QString& name, CDocChange change);

  void undo() override;
  // The first redo is the push: the command has already run.
  void redo() override;

 private:
  CSceduleDoc* m_pDoc;
  CDocChange m_change;
  bool m_bPushed = false;
};

}  // namespace hibinote
