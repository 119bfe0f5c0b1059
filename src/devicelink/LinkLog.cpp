#include "devicelink/LinkLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>

#include <dlfcn.h>

namespace pelmex {

QByteArray encodeText(const QString &text, const QString &codePage)
{
    QStringEncoder encoder(codePage.toLatin1().constData());
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

QString LinkLog::libraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&LinkLog::libraryFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/');
}

LinkLog::LinkLog(const QString &folder, const QString &codePage)
    : m_folder(folder)
    , m_codePage(codePage)
{
}

QString LinkLog::folder() const
{
    if (m_folder.isEmpty())
        return libraryFolder();
    return m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/');
}

void LinkLog::write(const QString &fileName, int number, const QString &text) const
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = QLatin1Char('[') + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(now.time(), QLocale::LongFormat) + QLatin1String("](") + QString::number(number)
        + QLatin1String("):") + text + QLatin1String("\r\n");
    QFile file(folder() + fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(encodeText(line, m_codePage));
}

} // namespace pelmex
