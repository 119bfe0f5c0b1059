#include "core/base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace taroba {

QString ProgramFolder::withSlash(const QString &dir)
{
    QString d = QDir::fromNativeSeparators(dir);
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

QString ProgramFolder::resolve(QStringList *args)
{
    if (args) {
        for (int i = 0; i < args->size(); ++i) {
            const QString &a = args->at(i);
            if (a == QLatin1String("--home") && i + 1 < args->size()) {
                const QString dir = args->at(i + 1);
                args->remove(i, 2);
                return withSlash(QFileInfo(dir).absoluteFilePath());
            }
            if (a.startsWith(QLatin1String("--home="))) {
                const QString dir = a.mid(7);
                args->removeAt(i);
                return withSlash(QFileInfo(dir).absoluteFilePath());
            }
        }
    }
    const QByteArray env = qgetenv("TAROBA_HOME");
    if (!env.isEmpty())
        return withSlash(QFileInfo(QString::fromLocal8Bit(env)).absoluteFilePath());
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

} // namespace taroba
