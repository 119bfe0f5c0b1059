#pragma once

// The link's two append-only diagnostic files, "mtcLog.txt" and "errLog.txt": beside libPelmex.so when
// that folder is writable (a build tree or a copied program folder), else in the user's state folder
// $XDG_STATE_HOME/taroba/ (~/.local/state/taroba/), as an installed library's folder belongs to the
// system; a host may name another folder. Each line is opened, appended and closed on its own; a line
// that cannot be written is lost without a word, so logging never disturbs a transfer. The logs hold
// names, codes and file names, never a password.

#include "devicelink/pelmex_global.h"

#include <QString>

namespace pelmex {

class PELMEX_EXPORT LinkLog
{
public:
    static constexpr const char *kLinkLogName = "mtcLog.txt";
    static constexpr const char *kErrorLogName = "errLog.txt";

    // Folder of the loaded libPelmex.so, with a trailing "/".
    static QString libraryFolder();
    // $XDG_STATE_HOME/taroba/ (~/.local/state/taroba/ when that variable is unset or not absolute).
    static QString stateFolder();
    // The folder of the logs when the host names none: libraryFolder when it is a writable folder,
    // else stateFolder.
    static QString defaultFolder(const QString &libraryFolder, const QString &stateFolder);
    // Where the control's settings file (ini/pelmex.ini) is: beside the library, else in the
    // install's share/taroba/ (the path beside the library when it is in neither).
    static QString settingsFile();

    // folder: empty for the default folder. codePage: the 8-bit code page of the files.
    explicit LinkLog(const QString &folder = QString(), const QString &codePage = QStringLiteral("GBK"));

    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const;
    void setCodePage(const QString &codePage) { m_codePage = codePage; }

    // "[" date and time "](" number "):" text, CR LF.
    void write(const QString &fileName, int number, const QString &text) const;
    void link(int number, const QString &text) const { write(QLatin1String(kLinkLogName), number, text); }
    // Error-log text: the failing step, " line,", the description.
    void error(int number, int step, const QString &description) const
    {
        write(QLatin1String(kErrorLogName), number, QString::number(step) + QLatin1String(" line,") + description);
    }

private:
    QString m_folder;
    QString m_codePage;
};

// Text in the 8-bit code page (bytes of the link's files and frames); Latin-1 when the code page is unknown.
PELMEX_EXPORT QByteArray encodeText(const QString &text, const QString &codePage);

} // namespace pelmex
