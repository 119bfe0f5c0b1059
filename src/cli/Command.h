#pragma once

#include "core/base/ProgramFolder.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace taroba::cli {

// One command of the command-line tool. Output goes to two streams that a test can replace.
class Command
{
public:
    Command(const QString &name, const QString &summary);
    virtual ~Command();

    QString name() const { return m_name; }
    QString summary() const { return m_summary; }
    virtual QString usage() const = 0;

    // args: the arguments after the command name. Returns the process exit code.
    virtual int execute(const QStringList &args) = 0;

    void setStreams(QTextStream *out, QTextStream *err);
    void setProgramFolder(const ProgramFolder &folder) { m_programFolder = folder; }
    // The writable program folder (ini/sys.ini, data/), ending with '/'.
    QString programFolder() const { return m_programFolder.path(); }
    // Both halves of the program folder: readOnlyFile() for packs and reference tables.
    const ProgramFolder &programFiles() const { return m_programFolder; }

    static constexpr int ExitOk = 0;
    static constexpr int ExitFailed = 1;
    static constexpr int ExitUsage = 2;

protected:
    QTextStream &out() { return *m_out; }
    QTextStream &err() { return *m_err; }
    // Writes "taroba: text" and the usage line to the error stream; returns ExitUsage.
    int usageError(const QString &text);

private:
    QString m_name;
    QString m_summary;
    ProgramFolder m_programFolder;
    QTextStream *m_out;
    QTextStream *m_err;
};

} // namespace taroba::cli
