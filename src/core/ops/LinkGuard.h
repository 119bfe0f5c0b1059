#pragma once

#include <QObject>
#include <QString>

namespace taroba {

class TLanguage_Pack;

// The one operation guard of the link to the exchange. The control carries one conversation at a
// time: a library chain, a music upload, a restart or a single file transfer. Whoever starts one
// takes the guard first and gives it back at every end of it (done, refused, failed, link lost,
// silence, cancelled); whoever finds it taken tells the user with refusalText() and sends nothing.
//
// One guard per process, made where the process-wide objects are made and handed to every
// operation that uses the link.
class LinkGuard : public QObject
{
    Q_OBJECT
public:
    enum class Operation { None, LibraryTransfer, MusicUpload, Restart, FileTransfer };
    Q_ENUM(Operation)

    explicit LinkGuard(QObject *parent = nullptr);

    bool isFree() const { return m_holder == Operation::None; }
    Operation holder() const { return m_holder; }

    // Takes the guard for operation; false (and nothing changes) when any operation holds it.
    bool acquire(Operation operation);
    // Gives the guard back; only its holder can, so a late or doubled release of an operation that
    // was refused never frees the guard of the one running.
    void release(Operation operation);

    // "Another operation with the exchange is running: NAME ..." in the pack's language.
    QString refusalText(const TLanguage_Pack &pack) const;
    // Name of an operation in the pack's language.
    static QString operationName(const TLanguage_Pack &pack, Operation operation);

Q_SIGNALS:
    // Taken or given back: a window may grey the commands that use the link.
    void busyChanged(bool busy);

private:
    Operation m_holder = Operation::None;
};

} // namespace taroba
