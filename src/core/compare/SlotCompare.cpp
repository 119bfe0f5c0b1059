#include "core/compare/SlotCompare.h"

#include "core/base/TemporaryFolder.h"
#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/LibraryTransfer.h"
#include "core/library/TManage_DataLib.h"
#include "core/tables/common/LibraryTable.h"
#include "core/tables/common/LibraryTableList.h"
#include "core/tables/grid/CellChecks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace taroba {

namespace {

// The compare while logged out; the slots as the tool bar names them ("Library A").
constexpr int NotLoggedIn = 1470;
constexpr int LibraryNames[4] = {95, 96, 97, 98};
constexpr int CannotMakeFolder = 1107; // "Cannot make the temporary folder %s"
constexpr int CannotWrite = 1103;      // "%s cannot be written as it stands:"
} // namespace

SlotCompare::SlotCompare(LibraryTableList &openTables, mtc &control, const ProgramFolder &programFiles,
                         const TLanguage_Pack &pack, Prompter &prompter, ProgressSurface &progress, QObject *parent)
    : QObject(parent)
    , m_openTables(openTables)
    , m_control(control)
    , m_programFiles(programFiles)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_progress(progress)
{
}

SlotCompare::~SlotCompare() = default;

bool SlotCompare::isRunning() const
{
    return m_transfer && m_transfer->isRunning();
}

bool SlotCompare::start(int slot)
{
    if (slot < 0 || slot > 3 || isRunning())
        return false;
    // Told in the compare's own words, before anything is made: the download's text would ask to
    // download the library.
    if (m_loggedIn && !m_loggedIn()) {
        m_prompter.plain(formatPackText(m_pack.text(NotLoggedIn), m_pack.text(LibraryNames[slot])));
        return false;
    }
    m_transfer.reset();
    m_manager.reset();
    m_library.reset();
    // A program folder of its own whose data/ receives the slot; reference tables and settings are
    // the real program folder's.
    m_home = std::make_unique<QTemporaryDir>(TemporaryFolder::pattern(QStringLiteral("compare")));
    const QString home = ProgramFolder::withSlash(m_home->path());
    const QString slotName = LibraryTransfer::slotName(slot);
    if (!m_home->isValid() || !QDir().mkpath(home + QStringLiteral("data/") + slotName)) {
        m_prompter.error(formatPackText(m_pack.text(CannotMakeFolder), QDir::toNativeSeparators(m_home->path())));
        return false;
    }
    m_slot = slot;
    m_library = std::make_unique<LibrarySet>(m_pack, m_prompter, m_programFiles);
    if (!m_library->tables().setUpAll())
        return false;
    m_manager = std::make_unique<TManage_DataLib>(home, m_library->tables(), m_pack, m_prompter);
    m_transfer = std::make_unique<LibraryTransfer>(*m_manager, m_control, m_pack, m_prompter, m_progress);
    if (m_loggedIn)
        m_transfer->setLoggedInCheck(m_loggedIn);
    if (m_guard)
        m_transfer->setLinkGuard(*m_guard);
    connect(m_transfer.get(), &LibraryTransfer::chainEnded, this, &SlotCompare::fetched);
    return m_transfer->downloadCommand(slot);
}

bool SlotCompare::writeOpenLibrary(const QString &folder, QString *error) const
{
    if (!QDir().mkpath(folder)) {
        *error = formatPackText(m_pack.text(CannotMakeFolder), QDir::toNativeSeparators(folder));
        return false;
    }
    for (const LibraryTable *table : m_openTables.tables()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString why;
        if (!table->save(buffer, &why)) {
            *error = formatPackText(m_pack.text(CannotWrite), table->fileName()) + QLatin1Char(' ') + why;
            return false;
        }
        QFile file(folder + table->fileName());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            *error = QDir::toNativeSeparators(file.fileName()) + QStringLiteral(": ") + file.errorString();
            return false;
        }
    }
    return true;
}

void SlotCompare::fetched(bool completed)
{
    // The chain's last event is still on the stack: the transfer goes only after it has returned.
    QTimer::singleShot(0, this, [this, completed] {
        const int slot = m_slot;
        QList<LibraryChange> changes;
        QString error;
        bool compared = false;
        if (completed) {
            const QString home = ProgramFolder::withSlash(m_home->path());
            const QString open = home + QStringLiteral("open/");
            // The slot is named by its letter, as the window names it, not by the folder it was fetched into.
            const LibrarySide slotSide{home + QStringLiteral("data/") + LibraryTransfer::slotName(slot),
                                      QString(QChar(QLatin1Char('A').unicode() + slot))};
            compared = writeOpenLibrary(open, &error)
                       && compareLibraries(m_programFiles, m_pack, slotSide, {open, QString()}, &changes, &error);
        }
        m_transfer.reset();
        m_manager.reset();
        m_library.reset();
        m_home.reset();
        Q_EMIT finished(slot, compared, changes, error);
    });
}

} // namespace taroba
