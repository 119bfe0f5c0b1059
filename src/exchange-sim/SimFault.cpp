/*
 * Turns fault text from the command line into SimFault values and back, and decides whether a
 * status fault applies to a request. parse splits the text on commas. Only the code= kind accepts
 * further file= and step= parts; every other kind is a single part with an optional or required
 * number. requestOf maps a reply code range to the request it answers. parse relies on it to
 * reject codes that answer nothing, and matches relies on it to pair a fault with the request
 * being served. File names are compared with backslashes turned into slashes and letter case
 * ignored.
 */
#include "exchange-sim/SimFault.h"

#include <QStringList>

namespace exchangesim {

namespace {

// Backslashes become slashes so that "lib_a\tp.csv" and "lib_a/tp.csv" compare equal in matches;
// letter case is left for the comparison to ignore.
QString normalName(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

// Accepts only a whole decimal number that is not negative, and zero only when allowZero is set;
// on rejection *out is not written. Example: "0" with allowZero false is rejected, which keeps
// split, garbage and badsum counts above 0.
bool readCount(const QString &value, int *out, bool allowZero)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok || v < 0 || (!allowZero && v == 0))
        return false;
    *out = v;
    return true;
}

} // namespace

// Each code range maps to the request it answers. For example, 4111 lies in 4100..4199 and answers
// the upload block request 4100, 1002 answers a login (1), and 5000 answers nothing, giving 0.
int SimFault::requestOf(int code)
{
    if (code >= 1000 && code <= 1099)
        return 1; // login result
    if (code >= 1100 && code <= 1199)
        return 1000;
    if (code >= 4000 && code <= 4099)
        return 4000;
    if (code >= 4100 && code <= 4199)
        return 4100;
    if (code >= 4200 && code <= 4299)
        return 4200;
    if (code >= 6000 && code <= 6009)
        return 6000;
    if (code >= 6010 && code <= 6018)
        return 6010;
    return 0;
}

std::optional<SimFault> SimFault::parse(const QString &text, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<SimFault> {
        if (error)
            *error = QStringLiteral("bad fault \"%1\": %2").arg(text, why);
        return std::nullopt;
    };
    // split always returns at least one item, so first() is valid even for empty text, which then
    // fails as an unknown kind.
    const QStringList items = text.split(QLatin1Char(','));
    const QString head = items.first().trimmed();
    const int eq = head.indexOf(QLatin1Char('='));
    // The kind is everything before the first "=", taken case-blind; the value after it is kept as
    // written.
    const QString kind = (eq < 0 ? head : head.left(eq)).toLower();
    const QString value = eq < 0 ? QString() : head.mid(eq + 1);

    SimFault fault;
    if (kind == QLatin1String("code")) {
        fault.kind = Kind::Status;
        bool ok = false;
        fault.code = value.toInt(&ok);
        if (!ok || requestOf(fault.code) == 0)
            return fail(QStringLiteral("code must be a login, session, upload or download code"));
        // Later parts are key=value pairs. A part with no "=" gives at = -1 and fails the at > 0
        // test, so it is refused as unknown. A repeated file= or step= overwrites the earlier one.
        for (int i = 1; i < items.size(); ++i) {
            const QString item = items.at(i).trimmed();
            const int at = item.indexOf(QLatin1Char('='));
            const QString key = item.left(at).toLower();
            const QString v = at < 0 ? QString() : item.mid(at + 1);
            if (at > 0 && key == QLatin1String("file") && !v.isEmpty())
                fault.file = normalName(v);
            else if (at > 0 && key == QLatin1String("step") && readCount(v, &fault.step, false))
                continue;
            else
                return fail(QStringLiteral("unknown part \"%1\"").arg(item));
        }
        return fault;
    }
    // Every kind but code= is a single part, so text such as "split=4,file=x" is refused here.
    if (items.size() > 1)
        return fail(QStringLiteral("only code= takes more parts"));
    if (kind == QLatin1String("split")) {
        fault.kind = Kind::Split;
        if (!value.isEmpty() && !readCount(value, &fault.count, false))
            return fail(QStringLiteral("split needs a byte count above 0"));
    } else if (kind == QLatin1String("garbage")) {
        fault.kind = Kind::Garbage;
        // The default is set before the value is read, so "garbage" alone sends 7 bytes and
        // "badsum" alone spoils the first frame. "split" alone keeps count 0, which the sender
        // takes as half the reply.
        fault.count = 7;
        if (!value.isEmpty() && !readCount(value, &fault.count, false))
            return fail(QStringLiteral("garbage needs a byte count above 0"));
    } else if (kind == QLatin1String("badsum")) {
        fault.kind = Kind::BadChecksum;
        fault.count = 1;
        if (!value.isEmpty() && !readCount(value, &fault.count, false))
            return fail(QStringLiteral("badsum needs a frame number from 1"));
    } else if (kind == QLatin1String("silence") || kind == QLatin1String("close") || kind == QLatin1String("reset")) {
        fault.kind = kind == QLatin1String("silence") ? Kind::SilenceAfter
                     : kind == QLatin1String("close") ? Kind::CloseAfter
                                                      : Kind::ResetAfter;
        // These kinds need a number, and 0 is allowed: silence=0 and close=0 act when the
        // connection starts, and reset=0 resets at the first request.
        if (!readCount(value, &fault.count, true))
            return fail(QStringLiteral("%1 needs a frame count").arg(kind));
    } else {
        return fail(QStringLiteral("unknown kind"));
    }
    return fault;
}

// Writes the form parse reads. An empty file and a step of 0 are left out, since they mean any
// file and every request.
QString SimFault::toString() const
{
    switch (kind) {
    case Kind::Status: {
        QString text = QStringLiteral("code=%1").arg(code);
        if (!file.isEmpty())
            text += QStringLiteral(",file=%1").arg(file);
        if (step > 0)
            text += QStringLiteral(",step=%1").arg(step);
        return text;
    }
    case Kind::Split:
        return count > 0 ? QStringLiteral("split=%1").arg(count) : QStringLiteral("split");
    case Kind::Garbage:
        return QStringLiteral("garbage=%1").arg(count);
    case Kind::BadChecksum:
        return QStringLiteral("badsum=%1").arg(count);
    case Kind::SilenceAfter:
        return QStringLiteral("silence=%1").arg(count);
    case Kind::CloseAfter:
        return QStringLiteral("close=%1").arg(count);
    case Kind::ResetAfter:
        return QStringLiteral("reset=%1").arg(count);
    }
    return {};
}

// Only status faults match, and only when the request their code answers is the one being served.
// A step of 0 matches every request of that kind. For a login the caller passes the user name as
// remoteName, so file= then selects a user.
bool SimFault::matches(int requestCode, const QString &remoteName, int requestStep) const
{
    if (kind != Kind::Status || requestOf(code) != requestCode)
        return false;
    if (step > 0 && step != requestStep)
        return false;
    return file.isEmpty() || normalName(remoteName).compare(file, Qt::CaseInsensitive) == 0;
}

} // namespace exchangesim
