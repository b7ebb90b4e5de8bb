#pragma once
// Names for a screen reader on a dialog built from a template: each edit
// field, list and drop-down list by the static texts that label it
// (resources/control_labels.h), with the label as its buddy so that the
// "labelled by" relation holds too; picture-only buttons by what they do.
// Push buttons, check boxes and radio buttons already read their own text.

class QString;

namespace hibinote {

class CTemplateDialog;

// Once, after the dialog's controls are built.
void NameDialogControls(CTemplateDialog& dialog);

// The name of a label that shows a value (the card's fields): its caption,
// the value and the unit. Called again whenever the values change.
void NameValueLabels(CTemplateDialog& dialog);

// The name the table gives control id of template dialogId; empty when
// the table names none.
QString ControlLabelName(int dialogId, int controlId);

}  // namespace hibinote
