#include "core/ops/OpsTexts.h"

#include "core/i18n/TLanguage_Pack.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace taroba {

QString formatPackTexts(const QString &text, const QStringList &args)
{
    // A text the pack lacks: what is said with it is all there is to show.
    if (text == TLanguage_Pack::NullText && !args.isEmpty())
        return args.join(QStringLiteral(": "));
    static const QRegularExpression placeholder(QStringLiteral("%-?[0-9]*(?:\\.[0-9]+)?[sdu]"));
    QString out;
    int from = 0;
    int next = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext() && next < args.size()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        out += args.at(next++);
        from = m.capturedEnd();
    }
    out += text.mid(from);
    return out;
}

QString longTimeNow()
{
    // The long format of Qt adds the time zone, which the log lines do not carry.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    format = format.trimmed();
    if (format.isEmpty())
        format = QStringLiteral("HH:mm:ss");
    return QLocale::system().toString(QTime::currentTime(), format);
}

} // namespace taroba
