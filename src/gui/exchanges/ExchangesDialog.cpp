/*
 * Shows the stored exchanges with their last backup from the backup log, and runs backups of some
 * or all of them through a FleetBackup. reload rebuilds the whole model from the exchange list on
 * disk and the log. backUp reads the list again, gets each password from the store or by asking,
 * and starts the fleet, whose signals are matched back to rows through m_running by job index.
 * When the run finishes, the list is reloaded with the progress texts carried over; Add and Remove
 * edit the list on disk and the password store, then reload.
 */
#include "gui/exchanges/ExchangesDialog.h"

#include "core/base/Prompter.h"
#include "core/exchanges/BackupLog.h"
#include "core/exchanges/ExchangeList.h"
#include "core/exchanges/FleetBackup.h"
#include "core/exchanges/PasswordStore.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/ops/LinkGuards.h"
#include "core/ops/OpsTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace taroba {

namespace {

// The column order matches the header texts: column c shows text NameColumnText + c, so
// ResultColumn (3) shows 1554, and ColumnCount (6) is the number of cells in each row.
enum Column { NameColumn, AddressColumn, LastColumn, ResultColumn, DriftColumn, ProgressColumn, ColumnCount };

// The default reply time-out of a backup, as on the command line.
constexpr int ReplyTimeoutMs = 30000;

} // namespace

ExchangesDialog::ExchangesDialog(const QString &historyFolder, const QString &codePage, PasswordStore &store,
                                 LinkGuards &guards, const TLanguage_Pack &pack, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_historyFolder(historyFolder)
    , m_codePage(codePage)
    , m_store(store)
    , m_guards(guards)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_model(new QStandardItemModel(this))
    , m_list(new QTreeView(this))
    , m_backUpSelected(new QPushButton(pack.text(BackUpSelectedText), this))
    , m_backUpAll(new QPushButton(pack.text(BackUpAllText), this))
    , m_cancel(new QPushButton(pack.text(CancelText), this))
    , m_add(new QPushButton(pack.text(AddText), this))
    , m_remove(new QPushButton(pack.text(RemoveText), this))
{
    setObjectName(QStringLiteral("Exchanges_Form"));
    setWindowTitle(pack.text(TitleText));
    // This is the default password prompt; QInputDialog::getText gives an empty string when
    // cancelled, and backUp treats that as no password.
    askPassword = [this](const QString &prompt) {
        return QInputDialog::getText(this, m_pack.text(TitleText), prompt, QLineEdit::Password);
    };
    // This is the default new-exchange form: a modal dialog whose values are copied into *exchange
    // only on OK.
    askNewExchange = [this](NewExchange *exchange) {
        QDialog dialog(this);
        dialog.setObjectName(QStringLiteral("ExchangeAdd_Form"));
        dialog.setWindowTitle(m_pack.text(AddTitleText));
        auto *name = new QLineEdit(&dialog);
        auto *host = new QLineEdit(&dialog);
        auto *port = new QSpinBox(&dialog);
        // The port stays within 1 to 65535 and starts at 5003, the same default as NewExchange.
        port->setRange(1, 65535);
        port->setValue(5003);
        auto *user = new QLineEdit(QStringLiteral("admin"), &dialog);
        auto *password = new QLineEdit(&dialog);
        password->setEchoMode(QLineEdit::Password);
        auto *form = new QFormLayout(&dialog);
        form->addRow(m_pack.text(NameColumnText), name);
        form->addRow(m_pack.text(HostText), host);
        form->addRow(m_pack.text(PortText), port);
        form->addRow(m_pack.text(UserText), user);
        form->addRow(m_pack.text(PasswordText), password);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *exchange = NewExchange{name->text().trimmed(), host->text().trimmed(), user->text().trimmed(),
                                password->text(), port->value()};
        // Name, host and user are trimmed, but the password is taken as typed; the password field
        // is emptied once it has been copied.
        password->clear();
        return true;
    };

    QStringList headers;
    // The header texts are consecutive: NameColumnText + 0 to + 5 give the six column titles.
    for (int column = 0; column < ColumnCount; ++column)
        headers << pack.text(NameColumnText + column);
    m_model->setHorizontalHeaderLabels(headers);
    m_list->setObjectName(QStringLiteral("Exchanges_List"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAccessibleName(pack.text(TitleText));
    m_backUpSelected->setObjectName(QStringLiteral("Exchanges_BackUpSelected"));
    m_backUpAll->setObjectName(QStringLiteral("Exchanges_BackUpAll"));
    m_cancel->setObjectName(QStringLiteral("Exchanges_Cancel"));
    m_add->setObjectName(QStringLiteral("Exchanges_Add"));
    m_remove->setObjectName(QStringLiteral("Exchanges_Remove"));

    auto *buttons = new QDialogButtonBox(this);
    for (QPushButton *button : {m_backUpSelected, m_backUpAll, m_cancel, m_add, m_remove})
        buttons->addButton(button, QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(pack.text(CloseText), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("Exchanges_Close"));
    // Only the reject role is connected: Close and Escape reach reject(), which cancels a run
    // instead of closing while one is under way.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_backUpSelected, &QPushButton::clicked, this, [this] { backUp(false); });
    connect(m_backUpAll, &QPushButton::clicked, this, [this] { backUp(true); });
    connect(m_cancel, &QPushButton::clicked, this, &ExchangesDialog::cancel);
    connect(m_add, &QPushButton::clicked, this, &ExchangesDialog::addExchange);
    connect(m_remove, &QPushButton::clicked, this, &ExchangesDialog::removeSelected);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(900, 420);
    // The list is filled before the selection signal is connected, and updateButtons runs once by
    // hand to set the first state.
    reload();
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ExchangesDialog::updateButtons);
    updateButtons();
}

ExchangesDialog::~ExchangesDialog() = default;

bool ExchangesDialog::isBackingUp() const
{
    // A run counts as under way only while a fleet exists and reports itself running; the fleet of
    // a finished run stays in m_fleet until the next run replaces it.
    return m_fleet && m_fleet->isRunning();
}

void ExchangesDialog::reload()
{
    ExchangeList exchanges;
    QString error;
    // A load failure is only warned about; the rows are still rebuilt from entries().
    if (!exchanges.load(&error))
        m_prompter.warn(error);
    BackupLog log(m_historyFolder);
    log.load();
    QList<ExchangeEntry> entries = exchanges.entries();
    // Rows are sorted by name without regard to case, so "b" comes after "A".
    std::sort(entries.begin(), entries.end(),
              [](const ExchangeEntry &a, const ExchangeEntry &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    m_model->removeRows(0, m_model->rowCount());
    for (const ExchangeEntry &entry : std::as_const(entries)) {
        const auto found = log.entries().constFind(entry.name);
        QString last = m_pack.text(NeverText);
        QString result;
        QString drift;
        if (found != log.entries().cend()) {
            last = found->when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            // The logged result word picks the text: "unchanged" and "changed" have their own
            // texts, and any other value shows as failed with the logged reason.
            result = found->result == QLatin1String("unchanged") ? m_pack.text(UnchangedText)
                     : found->result == QLatin1String("changed") ? m_pack.text(ChangedText)
                                                                  : formatPackTexts(m_pack.text(FailedText), {found->reason});
            drift = found->drift;
        }
        QList<QStandardItem *> row;
        for (const QString &text : {entry.name, QStringLiteral("%1:%2").arg(entry.host).arg(entry.port), last, result,
                                    drift, QString()})
            row << new QStandardItem(text);
        // Each character of the drift string names one slot and gets its own tooltip line: drift
        // "AC" gives two lines, DriftTipText filled with "A" and then with "C".
        if (!drift.isEmpty()) {
            QStringList tips;
            for (const QChar slot : drift)
                tips << formatPackTexts(m_pack.text(DriftTipText), {QString(slot)});
            row.at(DriftColumn)->setToolTip(tips.join(QLatin1Char('\n')));
        }
        m_model->appendRow(row);
    }
    for (int column = 0; column < ColumnCount; ++column)
        m_list->resizeColumnToContents(column);
}

QStringList ExchangesDialog::selectedNames() const
{
    QStringList names;
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows(NameColumn))
        names << index.data().toString();
    return names;
}

int ExchangesDialog::rowOf(const QString &name) const
{
    // This is a linear search by name that returns -1 when no row shows the name; in that case
    // setProgress writes nothing.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->item(row, NameColumn)->text() == name)
            return row;
    return -1;
}

void ExchangesDialog::setProgress(const QString &name, const QString &text)
{
    const int row = rowOf(name);
    if (row >= 0)
        m_model->item(row, ProgressColumn)->setText(text);
}

void ExchangesDialog::updateButtons()
{
    // While a run is under way only Cancel is enabled; Back up all needs at least one row, and
    // Back up selected and Remove need a selection.
    const bool running = isBackingUp();
    const bool selected = !selectedNames().isEmpty();
    m_backUpSelected->setEnabled(!running && selected);
    m_backUpAll->setEnabled(!running && m_model->rowCount() > 0);
    m_cancel->setEnabled(running);
    m_add->setEnabled(!running);
    m_remove->setEnabled(!running && selected);
}

void ExchangesDialog::backUp(bool all)
{
    // A second run is never started over a running one.
    if (isBackingUp())
        return;
    // The jobs come from the exchange list as stored now, not from the rows shown; with all false,
    // only stored entries whose name is selected are taken.
    ExchangeList exchanges;
    QString error;
    if (!exchanges.load(&error)) {
        m_prompter.warn(error);
        return;
    }
    const QStringList names = all ? QStringList() : selectedNames();
    QList<FleetBackup::Job> jobs;
    // m_running and the progress column are reset together, so only this run's exchanges show
    // progress texts.
    m_running.clear();
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_model->item(row, ProgressColumn)->setText(QString());
    for (const ExchangeEntry &entry : exchanges.entries()) {
        if (!all && !names.contains(entry.name))
            continue;
        QString password;
        QString reason;
        // A password not read from the store is asked for; an empty answer fails that exchange
        // with the no-password text, and it gets no job.
        if (m_store.read(entry.name, &password, &reason) != PasswordStore::Result::Ok)
            password = askPassword(formatPackTexts(m_pack.text(PasswordForText), {entry.user, entry.host}));
        if (password.isEmpty()) {
            setProgress(entry.name, formatPackTexts(m_pack.text(FailedText), {m_pack.text(NoPasswordText)}));
            continue;
        }
        // Appending to jobs and m_running in the same step keeps their indexes equal, which the
        // fleet's signals rely on through m_running.at(index).
        jobs << FleetBackup::Job{entry, password};
        // This blanks the characters of the local password string before the next entry.
        password.fill(QLatin1Char('\0'));
        m_running << entry.name;
        setProgress(entry.name, m_pack.text(WaitingText));
    }
    // With no job, no fleet is made.
    if (jobs.isEmpty())
        return;
    // A new fleet replaces, and so destroys, the previous run's fleet.
    m_fleet = std::make_unique<FleetBackup>(m_historyFolder, ReplyTimeoutMs, m_codePage);
    m_fleet->setLinkGuards(m_guards);
    connect(m_fleet.get(), &FleetBackup::exchangeProgress, this, [this](int index, int slot, int file, int count) {
        // The slot is shown as a letter counted from A and the file as one-based: slot 2, file 0
        // of 3 shows C, 1 and 3.
        setProgress(m_running.at(index),
                    formatPackTexts(m_pack.text(FileProgressText), {QString(QChar(QLatin1Char('A').unicode() + slot)),
                                                                    QString::number(file + 1), QString::number(count)}));
    });
    connect(m_fleet.get(), &FleetBackup::exchangeFinished, this, [this](int index) {
        const FleetBackup::Outcome &outcome = m_fleet->outcomes().at(index);
        QString text;
        // Time-out, cancel and busy have fixed texts; the time-out text quotes the fleet's default
        // per-exchange limit in seconds, not ReplyTimeoutMs.
        switch (outcome.end) {
        case FleetBackup::Outcome::End::TimedOut:
            text = formatPackTexts(m_pack.text(TookTooLongText), {QString::number(FleetBackup::DefaultExchangeTimeoutSeconds)});
            break;
        case FleetBackup::Outcome::End::Cancelled:
            text = m_pack.text(CancelledText);
            break;
        case FleetBackup::Outcome::End::Busy:
            text = m_pack.text(BusyText);
            break;
        case FleetBackup::Outcome::End::Pending:
        case FleetBackup::Outcome::End::Done: {
            int changes = 0;
            // The first failed slot's reason wins, and changes are summed over all slots: changes
            // 2 and 3 with no failure show ChangesText with 5, while any failure shows FailedText
            // with its reason, whatever the changes.
            for (const ExchangeBackup::SlotResult &slot : outcome.slotResults) {
                if (slot.kind == ExchangeBackup::SlotResult::Kind::Failed && text.isEmpty())
                    text = slot.reason;
                changes += slot.changes;
            }
            if (text.isEmpty())
                text = changes > 0 ? formatPackTexts(m_pack.text(ChangesText), {QString::number(changes)})
                                   : m_pack.text(UnchangedText);
            else
                text = formatPackTexts(m_pack.text(FailedText), {text});
            break;
        }
        }
        setProgress(m_running.at(index), text);
    });
    connect(m_fleet.get(), &FleetBackup::finished, this, [this] {
        // The list shows the log the run has just written; the run's own words stay beside it.
        QHash<QString, QString> progress;
        // Progress texts are saved by name before reload clears them, then written back to the
        // rebuilt rows; names no longer in the list are dropped by setProgress.
        for (int row = 0; row < m_model->rowCount(); ++row)
            progress.insert(m_model->item(row, NameColumn)->text(), m_model->item(row, ProgressColumn)->text());
        reload();
        for (auto it = progress.cbegin(); it != progress.cend(); ++it)
            setProgress(it.key(), it.value());
        updateButtons();
        Q_EMIT backupFinished();
    });
    // Passwords in the local jobs list are blanked once start has been given them.
    m_fleet->start(jobs);
    for (FleetBackup::Job &job : jobs)
        job.password.fill(QLatin1Char('\0'));
    updateButtons();
}

void ExchangesDialog::cancel()
{
    if (m_fleet)
        m_fleet->cancel();
}

void ExchangesDialog::reject()
{
    // Closing ends a backup under way as Cancel does; nothing of an unfinished exchange is recorded.
    if (isBackingUp()) {
        // The dialog stays open; once the run has finished, closing again closes it.
        m_fleet->cancel();
        return;
    }
    QDialog::reject();
}

void ExchangesDialog::addExchange()
{
    NewExchange added;
    if (!askNewExchange(&added))
        return;
    if (!ExchangeList::validName(added.name)) {
        m_prompter.warn(formatPackTexts(m_pack.text(BadNameText), {added.name}));
        return;
    }
    // An empty host or user ends the add silently, with no message.
    if (added.host.isEmpty() || added.user.isEmpty())
        return;
    ExchangeList exchanges;
    QString error;
    // error stays set when the load or the save fails and is cleared only after a successful save,
    // so the single test below covers both cases.
    if (exchanges.load(&error)) {
        exchanges.put(ExchangeEntry{added.name, added.host, added.port, added.user});
        if (exchanges.save(&error))
            error.clear();
    }
    if (!error.isEmpty()) {
        added.password.fill(QLatin1Char('\0'));
        m_prompter.warn(formatPackTexts(m_pack.text(NotWrittenText), {error}));
        return;
    }
    // The password is stored only after the list is saved. An empty one stores nothing, and backUp
    // will ask for it later; a store failure is warned about, but the entry stays in the list.
    if (!added.password.isEmpty()) {
        QString reason;
        if (m_store.write(added.name, added.password, &reason) != PasswordStore::Result::Ok)
            m_prompter.warn(formatPackTexts(m_pack.text(NotKeptText), {reason}));
        added.password.fill(QLatin1Char('\0'));
    }
    reload();
    updateButtons();
}

void ExchangesDialog::removeSelected()
{
    const QStringList names = selectedNames();
    if (names.isEmpty())
        return;
    // Each name is confirmed on its own; a No skips that one, and the rest still go on.
    for (const QString &name : names) {
        if (m_prompter.ask(Prompter::Icon::Question, Prompter::Yes | Prompter::No,
                           formatPackTexts(m_pack.text(RemoveQuestionText), {name}))
            != Prompter::Yes)
            continue;
        ExchangeList exchanges;
        QString error;
        // The list is loaded and saved again for each name. When remove fails on a list that
        // loaded, error is empty and no message is shown.
        if (!exchanges.load(&error) || !exchanges.remove(name) || !exchanges.save(&error)) {
            if (!error.isEmpty())
                m_prompter.warn(formatPackTexts(m_pack.text(NotWrittenText), {error}));
            continue;
        }
        QString reason;
        // This runs only after the list was saved, and its result is ignored.
        m_store.remove(name, &reason); // nothing kept, nothing to remove
    }
    reload();
    updateButtons();
}

} // namespace taroba
