/*
 * Takes a recorded change back and applies it again; the first redo is swallowed because
 * QUndoStack::push calls redo() at once.
 */
#include "doc_undo_command.h"

#include "model/schedule_doc.h"

namespace hibinote {

CDocUndoCommand::CDocUndoCommand(CSceduleDoc* doc, const QString& name, CDocChange change)
    : QUndoCommand(name), m_pDoc(doc), m_change(std::move(change)) {}

void CDocUndoCommand::undo() { m_change.Undo(*m_pDoc); }

void CDocUndoCommand::redo() {
  if (!m_bPushed) {
    m_bPushed = true;
    return;
  }
  m_change.Redo(*m_pDoc);
}

}  // namespace hibinote
