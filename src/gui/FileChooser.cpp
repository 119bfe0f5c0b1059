/*
 * Shows a QFileDialog configured from the chooser's title, mode, suffix and filters. nameFilters
 * turns the pack's filter into Qt filters through TextMap and may append an all-files entry.
 * choose builds a modal dialog for each call and returns the first selected path, or empty.
 */
#include "gui/FileChooser.h"

#include "gui/textmap/TextMap.h"

#include <QFileDialog>

namespace taroba {

FileChooser::FileChooser(const QString &name, Mode mode, QObject *parent)
    : QObject(parent), m_mode(mode)
{
    setObjectName(name);
}

QStringList FileChooser::nameFilters() const
{
    QStringList filters = TextMap::toNameFilters(m_filter);
    // For example, the caption "All files" adds "All files (*)" last.
    if (!m_allFilesCaption.isEmpty())
        filters << m_allFilesCaption + QStringLiteral(" (*)");
    return filters;
}

QString FileChooser::choose(QWidget *parent, const QString &startFolder) const
{
    QFileDialog dialog(parent, m_title, startFolder);
    dialog.setAcceptMode(m_mode == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setObjectName(objectName() + QStringLiteral("_dialog"));
    // Save accepts names that do not exist yet; Open demands an existing file.
    dialog.setFileMode(m_mode == Mode::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!m_defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(m_defaultSuffix);
    const QStringList filters = nameFilters();
    // With an empty list, the dialog keeps its own default filter.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // exec blocks until the dialog closes. Rejecting it, or selecting nothing, gives an empty
    // string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace taroba
