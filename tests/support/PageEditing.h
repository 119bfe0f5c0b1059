#pragma once

#include "gui/table/TableGridView.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace taroba {

// Opens the editor of a cell the way a user does: make it current, press F2. The editor, or
// nullptr when none opened.
inline QWidget *openCellEditor(TableGridView *view, int row, int column)
{
    view->setCurrentCell(row, column);
    QTest::keyClick(view, Qt::Key_F2);
    if (!view->isEditing())
        return nullptr;
    const auto children = view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (child->isVisible())
            return child;
    return nullptr;
}

// Types text into a cell the way a user does: make it current, F2, type, Enter. False when no
// text editor opened.
inline bool typeIntoCell(TableGridView *view, int row, int column, const QString &text)
{
    view->setCurrentCell(row, column);
    QTest::keyClick(view, Qt::Key_F2);
    if (!view->isEditing())
        return false;
    QLineEdit *line = nullptr;
    const auto children = view->viewport()->findChildren<QLineEdit *>();
    for (QLineEdit *child : children)
        if (child->isVisible())
            line = child;
    if (!line)
        return false;
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents(); // Enter commits through a queued call
    return true;
}

} // namespace taroba
