/*
 * Lists the versions in the history folder that touch one library and shows what each version
 * changed there, with Open and Restore for the selected version. load fills one model row per
 * version, keeping the full hash in each cell's user data and, at the same row of m_paths, the
 * first changed path that matches the library. showChanges runs on each change of current row and
 * compares the selected version with the one before it. openSelected restores the version into the
 * working folder and hands it to openLibrary; restoreSelected restores it into a folder the user
 * chooses.
 */
#include "gui/history/HistoryDialog.h"

#include "core/base/Prompter.h"
#include "core/history/HistoryChanges.h"
#include "core/history/HistoryRecorder.h"
#include "core/history/HistoryRepository.h"
#include "core/history/HistoryRestore.h"
#include "core/history/VersionCompare.h"
#include "core/i18n/TLanguage_Pack.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace taroba {

namespace {

bool matches(const QString &library, const QString &path)
{
    if (library.startsWith(QLatin1String("*/")))
        return path.section(QLatin1Char('/'), 1) == library.mid(2);
    return path == library;
}

} // namespace

HistoryDialog::HistoryDialog(const QString &historyFolder, const QString &library, const TLanguage_Pack &pack,
                             Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_historyFolder(historyFolder)
    , m_library(library)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_programFiles(ProgramFolder::resolve())
    , m_model(new QStandardItemModel(this))
    , m_versions(new QTreeView(this))
    , m_changes(new QListWidget(this))
    , m_empty(new QLabel(pack.text(NoVersionText), this))
    , m_open(new QPushButton(pack.text(OpenText), this))
    , m_restore(new QPushButton(pack.text(RestoreText), this))
{
    setObjectName(QStringLiteral("History_Form"));
    setWindowTitle(pack.text(TitleText) + QStringLiteral(" - ") + library);
    // This is the default folder chooser, starting in the home folder; an empty result means it
    // was cancelled.
    chooseFolder = [this](const QString &title) {
        return QFileDialog::getExistingDirectory(this, title, QDir::homePath(), QFileDialog::ShowDirsOnly);
    };

    QStringList headers;
    // The five headers come from consecutive texts starting at VersionColumnText, one for each
    // cell built in load.
    for (int column = 0; column < 5; ++column)
        headers << pack.text(VersionColumnText + column);
    m_model->setHorizontalHeaderLabels(headers);
    m_versions->setObjectName(QStringLiteral("History_Versions"));
    m_versions->setModel(m_model);
    m_versions->setRootIsDecorated(false);
    m_versions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_versions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_versions->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_versions->setAccessibleName(pack.text(TitleText));
    m_changes->setObjectName(QStringLiteral("History_Changes"));
    m_changes->setAccessibleName(pack.text(ChangesText));
    m_empty->setObjectName(QStringLiteral("History_Empty"));
    m_open->setObjectName(QStringLiteral("History_OpenButton"));
    m_restore->setObjectName(QStringLiteral("History_RestoreButton"));
    auto *changesLabel = new QLabel(pack.text(ChangesText), this);
    changesLabel->setBuddy(m_changes);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_open, QDialogButtonBox::ActionRole);
    buttons->addButton(m_restore, QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(pack.text(CloseText), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("History_CloseButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_open, &QPushButton::clicked, this, &HistoryDialog::openSelected);
    connect(m_restore, &QPushButton::clicked, this, &HistoryDialog::restoreSelected);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_empty);
    layout->addWidget(m_versions, 3);
    layout->addWidget(changesLabel);
    layout->addWidget(m_changes, 2);
    layout->addWidget(buttons);
    resize(760, 520);

    // load runs before currentRowChanged is connected. Selecting row 0 after connecting shows its
    // changes, and the explicit showChanges covers an empty list by disabling Open and Restore.
    load();
    connect(m_versions->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &HistoryDialog::showChanges);
    if (m_model->rowCount() > 0)
        m_versions->setCurrentIndex(m_model->index(0, 0));
    showChanges();
}

void HistoryDialog::load()
{
    // load is called once, from the constructor: it appends to the model and m_paths without
    // clearing them. A history folder that does not exist gives no versions and no error.
    const HistoryRepository repository(m_historyFolder);
    QList<HistoryVersion> versions;
    QString error;
    if (repository.exists())
        repository.versions(&versions, &error, [this](const QString &path) { return matches(m_library, path); });
    for (const HistoryVersion &version : std::as_const(versions)) {
        QList<QStandardItem *> row;
        for (const QString &text : {version.shortHash, version.when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                    historyEventText(version.event, m_pack), version.exchange, version.user}) {
            auto *item = new QStandardItem(text);
            // Every cell carries the full hash, while the first column shows only the short one.
            item->setData(version.hash, Qt::UserRole);
            row << item;
        }
        row.first()->setToolTip(version.subject);
        m_model->appendRow(row);
        QString path;
        // m_paths gets one entry per row, empty when no changed path matches, which keeps its
        // indexes equal to the model's rows for selectedPath.
        for (const QString &changed : version.paths)
            if (path.isEmpty() && matches(m_library, changed))
                path = changed;
        m_paths << path;
    }
    m_empty->setVisible(versions.isEmpty());
    // A read error is added to the empty-list text instead of being shown in a box.
    if (!error.isEmpty())
        m_empty->setText(m_pack.text(NoVersionText) + QLatin1Char('\n') + error);
    m_versions->header()->resizeSections(QHeaderView::ResizeToContents);
}

void HistoryDialog::setProgramFolder(const ProgramFolder &folder)
{
    // The comparison uses the program folder, so the changes list is redrawn with the new one.
    m_programFiles = folder;
    showChanges();
}

QString HistoryDialog::selectedHash() const
{
    const QModelIndex current = m_versions->currentIndex();
    // The hash is read from column 0 of the current row, whichever cell is current; it is empty
    // when nothing is current.
    return current.isValid() ? m_model->index(current.row(), 0).data(Qt::UserRole).toString() : QString();
}

QString HistoryDialog::selectedPath() const
{
    const QModelIndex current = m_versions->currentIndex();
    // value() gives an empty path for a row that m_paths lacks.
    return current.isValid() ? m_paths.value(current.row()) : QString();
}

void HistoryDialog::showChanges()
{
    m_changes->clear();
    const QString hash = selectedHash();
    m_open->setEnabled(!hash.isEmpty());
    m_restore->setEnabled(!hash.isEmpty());
    if (hash.isEmpty())
        return;
    // None before the first version; a history that cannot be read says why instead of no change.
    const HistoryRepository repository(m_historyFolder);
    LibraryLines lines;
    QString error;
    // hash~1 names the version before the selected one. On success, its changes to the selected
    // path are listed; otherwise the error text is the only line.
    if (VersionCompare(repository, m_programFiles, m_pack)
            .libraryChanges(hash + QStringLiteral("~1"), hash, selectedPath(), &lines, &error))
        m_changes->addItems(lines.changes);
    else
        m_changes->addItem(error);
}

void HistoryDialog::openSelected()
{
    const QString hash = selectedHash();
    // Opening needs a working folder and an openLibrary callback; without either, the button does
    // nothing.
    if (hash.isEmpty() || m_workingFolder.isEmpty() || !openLibrary)
        return;
    QString error;
    if (!restoreLibrary(m_historyFolder, hash, selectedPath(), m_workingFolder, &error)) {
        m_prompter.error(m_pack.text(NotOpenedText) + QLatin1Char('\n') + error);
        return;
    }
    // The dialog closes only when openLibrary reports success.
    if (openLibrary(m_workingFolder))
        accept();
}

void HistoryDialog::restoreSelected()
{
    const QString hash = selectedHash();
    if (hash.isEmpty())
        return;
    const QString folder = chooseFolder(m_pack.text(RestoreText));
    if (folder.isEmpty())
        return;
    // A library in the folder would be replaced: only when the user says so.
    if (holdsLibrary(folder)
        && m_prompter.ask(Prompter::Icon::Question, Prompter::Yes | Prompter::No,
                          m_pack.text(ReplaceLibraryText) + QLatin1Char('\n') + QDir::toNativeSeparators(folder))
               != Prompter::Yes)
        return;
    // This restore goes through a HistoryRecorder pointed at the same history folder, whereas
    // openSelected passes the folder path to restoreLibrary directly.
    HistoryRecorder recorder(QString(), m_pack, m_prompter);
    recorder.setFolder(m_historyFolder);
    QString error;
    if (!restoreLibrary(recorder, hash, selectedPath(), folder, &error)) {
        m_prompter.error(m_pack.text(NotRestoredText) + QLatin1Char('\n') + error);
        return;
    }
    m_prompter.inform(m_pack.text(RestoredText) + QLatin1Char('\n') + QDir::toNativeSeparators(folder));
}

} // namespace taroba
