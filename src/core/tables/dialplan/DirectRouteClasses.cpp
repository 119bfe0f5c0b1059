#include "core/tables/dialplan/DirectRouteClasses.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/FreeTextCheck.h"

namespace taroba {

DirectRouteClasses::DirectRouteClasses(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_grid(2, ClassCount)
    , m_rules(*this)
{
    QStringList titles;
    for (int k = 0; k < ClassCount; ++k)
        titles << QString::number(k);
    m_grid.setTitles(titles);
    m_grid.setFrozenColumns(0);
    m_grid.setRules(&m_rules);
}

bool DirectRouteClasses::setClassText(int k, const QString &text)
{
    return m_grid.setData(m_grid.index(1, k), text);
}

QString DirectRouteClasses::EncodeDirectRouteClasses() const
{
    QStringList texts;
    int last = ClassCount - 1;
    bool any = false;
    for (int k = 0; k < ClassCount; ++k) {
        texts << classText(k).trimmed();
        if (!texts.last().isEmpty()) {
            last = k;
            any = true;
        }
    }
    if (!any)
        last = ClassCount - 1;
    return texts.mid(0, last + 1).join(QLatin1Char(','));
}

void DirectRouteClasses::DecodeDirectRouteClasses(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(','));
    QStringList cells(ClassCount);
    for (int k = 0; k < ClassCount && k < parts.size(); ++k)
        cells[k] = parts.at(k);
    m_grid.setRowCells(1, cells);
    // A class read with bytes the code page cannot show stops every save until it is changed:
    // said now, not first at the save.
    if (const QString why = settingProblem(); !why.isEmpty())
        m_prompter.warn(why, QLatin1String(SettingKey));
}

QString DirectRouteClasses::settingProblem() const
{
    // Only what changes the split matters here: a comma or a line break. A double quote read from
    // the file is written back as it came.
    for (int k = 0; k < ClassCount; ++k) {
        QString text = classText(k).trimmed();
        text.replace(QLatin1Char('"'), QLatin1Char('\''));
        const QString why = FreeTextCheck::saveProblem(m_pack.text(855), 1, QString::number(k), text, m_pack);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

} // namespace taroba
