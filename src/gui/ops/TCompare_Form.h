#pragma once

#include "core/compare/LibraryCompare.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace taroba {

class TLanguage_Pack;

// The changes an upload to a slot would make, one a line, with Upload and Cancel. Upload accepts
// the dialog; the caller then runs the upload as the upload menu does.
class TCompare_Form : public QDialog
{
    Q_OBJECT
public:
    TCompare_Form(const TLanguage_Pack &pack, int slot, const QList<LibraryChange> &changes,
                  QWidget *parent = nullptr);

    int slot() const { return m_slot; }

private:
    int m_slot;
    QLabel *m_caption;
    QPlainTextEdit *m_changes;
    QPushButton *m_upload;
    QPushButton *m_cancel;
};

} // namespace taroba
