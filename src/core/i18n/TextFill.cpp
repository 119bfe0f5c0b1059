/*
 * Fills each %1..%9 in a pack text from args in one left-to-right pass and copies every other
 * character unchanged.
 */
#include "core/i18n/TextFill.h"

namespace taroba {

QString fillText(const QString &text, const QStringList &args)
{
    QString filled;
    filled.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            const int k = text.at(i + 1).digitValue();
            // A digit with no argument, such as %0 or %3 with two args, stays in the text as
            // written.
            if (k >= 1 && k <= args.size()) {
                filled += args.at(k - 1);
                ++i;
                continue;
            }
        }
        filled += text.at(i);
    }
    return filled;
}

} // namespace taroba
