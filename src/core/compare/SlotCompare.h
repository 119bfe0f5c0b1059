#pragma once

#include "core/base/ProgramFolder.h"
#include "core/compare/LibraryCompare.h"

#include <QObject>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class mtc;

namespace taroba {

class LibrarySet;
class LibraryTableList;
class LibraryTransfer;
class LinkGuard;
class ProgressSurface;
class Prompter;
class TLanguage_Pack;
class TManage_DataLib;

// What an upload of the open library to a slot would change there: the slot is fetched into a
// temporary folder with the download chain (the slot folder under data/ and the open library stay
// as they are), the open tables are written beside it, and both are compared by table and key.
class SlotCompare : public QObject
{
    Q_OBJECT
public:
    SlotCompare(LibraryTableList &openTables, mtc &control, const ProgramFolder &programFiles,
                const TLanguage_Pack &pack, Prompter &prompter, ProgressSurface &progress, QObject *parent = nullptr);
    ~SlotCompare() override;

    // As for the transfer chains: whether the user is logged in, and the process's link guard.
    void setLoggedInCheck(std::function<bool()> check) { m_loggedIn = std::move(check); }
    void setLinkGuard(LinkGuard &guard) { m_guard = &guard; }

    // Starts the fetch of slot 0 .. 3; false when it did not start (the user has been told why).
    bool start(int slot);
    bool isRunning() const;

Q_SIGNALS:
    // The compare ended. compared: changes holds what the upload would change (before: the slot,
    // after: the open library); otherwise error says why, or is empty when the fetch told the user
    // itself (a lost link, a refusal).
    void finished(int slot, bool compared, const QList<LibraryChange> &changes, const QString &error);

private:
    void fetched(bool completed);
    bool writeOpenLibrary(const QString &folder, QString *error) const;

    LibraryTableList &m_openTables;
    mtc &m_control;
    ProgramFolder m_programFiles;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    ProgressSurface &m_progress;
    std::function<bool()> m_loggedIn;
    LinkGuard *m_guard = nullptr;

    int m_slot = -1;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<LibrarySet> m_library;
    std::unique_ptr<TManage_DataLib> m_manager;
    std::unique_ptr<LibraryTransfer> m_transfer;
};

} // namespace taroba
