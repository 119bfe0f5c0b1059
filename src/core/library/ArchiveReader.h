#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
struct zip;

namespace taroba {

// Reads a library archive without trusting it. A member is taken under its bare name, the folders
// it sits in inside the archive left aside (zipping a library's folder gives "mylib/TP.csv"), when
// that is one of the library's file names, letter case aside. A name that is absolute, names a
// drive or has a ".." part, and a link, are never taken. Two members that stand for the same file
// make the whole archive refused: which of them is meant cannot be told. Members are read whole,
// but never more than MemberSizeLimit bytes, whatever the archive's size headers claim.
class ArchiveReader
{
public:
    static constexpr qint64 MemberSizeLimit = qint64(64) * 1024 * 1024;

    // SameName: two members or more stand for one file of the set; errorString names them, one a
    // line, and no member is taken.
    enum class Failure { None, Open, Oversize, Read, SameName };

    struct Member {
        quint64 index = 0;
        QString name;      // the member's bare name in its own spelling ("tp.csv" of "mylib/tp.csv"); a
                           // file name of the set, letter case aside, never with a folder part
        QString setName;   // the file name of the set it matches ("TP.csv")
        qint64 size = 0;   // uncompressed size the archive states (already checked against the limit)
    };

    // fileSet: the names a member may have, matched without regard to letter case.
    explicit ArchiveReader(const QStringList &fileSet);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;

    // Opens the archive file and sorts its members. False when it is not a readable archive
    // (Failure::Open), a member of the set states a size above the limit (Failure::Oversize) or two
    // members stand for the same file (Failure::SameName).
    bool open(const QString &path);
    // The same over archive bytes held in memory; bytes must outlive the reader.
    bool openBytes(const QByteArray &bytes);

    // Members to unpack, in archive order; at most one per file name of the set.
    const QList<Member> &members() const { return m_members; }
    // Names of members that are not unpacked (other names, absolute names, drives, ".." parts,
    // links), decoded for showing. Folder entries hold no file and are passed over unlisted.
    const QStringList &refused() const { return m_refused; }

    // Writes the member's content to out. progress receives the bytes done so far. False when it
    // cannot be read, is damaged (Failure::Read) or grows past the limit (Failure::Oversize).
    bool extract(const Member &member, QIODevice &out, const std::function<void(qint64)> &progress = {});

    Failure failure() const { return m_failure; }
    // Why the last operation failed (the ZIP library's or the file's own error text); for
    // Oversize, the member's name; for SameName, the members' names.
    QString errorString() const { return m_error; }

    // The file name of fileSet that the raw member name stands for: its bare name (after the last
    // "/" or "\\"), letter case aside (ASCII only: a character that merely folds to a letter does
    // not count). Empty when none, and for a name that is absolute, names a drive or has a ".."
    // part.
    static QString matchSetName(const QByteArray &rawName, const QStringList &fileSet);
    // Member name as raw bytes to text for messages: UTF-8 when it is, else the code page.
    static QString displayName(const QByteArray &rawName);

private:
    bool scan();
    void close();
    bool fail(Failure failure, const QString &error);

    QStringList m_fileSet;
    zip *m_archive = nullptr;
    QList<Member> m_members;
    QStringList m_refused;
    Failure m_failure = Failure::None;
    QString m_error;
};

} // namespace taroba
