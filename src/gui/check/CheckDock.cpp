/*
 * Fills a dock with a flat list of library check findings under a summary label, and turns the
 * activation of a row back into the finding it stands for. setFindings keeps its own copy of the
 * findings, rebuilds every row and stores in each row the index of its finding, so retitle and
 * activated reach the finding without reading the row's text. retitle sets every text that depends
 * on the pack, and it runs after each new set of findings and on each LanguageChange event.
 */
#include "gui/check/CheckDock.h"

#include "core/check/CheckSummary.h"
#include "core/check/CheckTexts.h"
#include "core/i18n/TLanguage_Pack.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace taroba {

namespace {
enum Columns { SeverityColumn, FileColumn, LineColumn, RuleColumn, MessageColumn, ColumnCount };
// Set on the severity cell of each row in setFindings; retitle and activated read it back to find
// the row's finding in m_findings.
constexpr int FindingRole = Qt::UserRole + 1; // index into the findings
} // namespace

CheckDock::CheckDock(const TLanguage_Pack &pack, QWidget *parent)
    : QDockWidget(parent)
    , m_pack(pack)
    , m_list(new QTreeWidget)
    , m_summary(new QLabel)
{
    setObjectName(QStringLiteral("Check_DockWidget"));
    m_list->setObjectName(QStringLiteral("Check_FindingList"));
    m_summary->setObjectName(QStringLiteral("Check_Summary"));
    m_list->setColumnCount(ColumnCount);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(true);
    // With the list as buddy, a mnemonic in the summary text moves the keyboard focus to the list.
    m_summary->setBuddy(m_list);

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_summary);
    layout->addWidget(m_list);
    setWidget(body);

    // Double-click and Enter alike.
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { activated(item); });
    // Titles and headers are set at once, so the dock shows them, and the summary for zero errors
    // and zero warnings, before any findings arrive.
    retitle();
}

void CheckDock::retitle()
{
    setWindowTitle(m_pack.text(CheckTexts::FindingsTitle));
    m_list->setHeaderLabels({m_pack.text(CheckTexts::SeverityColumn), m_pack.text(CheckTexts::FileColumn),
                             m_pack.text(CheckTexts::LineColumn), m_pack.text(CheckTexts::RuleColumn),
                             m_pack.text(CheckTexts::MessageColumn)});
    m_list->setAccessibleName(windowTitle());
    // The counts come from the stored findings, so the summary is right even while the rows are
    // being rebuilt.
    const int errors = countOf(m_findings, CheckFinding::Severity::Error);
    const int warnings = countOf(m_findings, CheckFinding::Severity::Warning);
    m_summary->setText(checkSummary(m_pack, errors, warnings));
    // Only the severity word depends on the language; file, line, rule and message are the
    // finding's own texts and stay as set.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        const CheckFinding &finding = m_findings.at(item->data(SeverityColumn, FindingRole).toInt());
        item->setText(SeverityColumn, m_pack.text(finding.severity == CheckFinding::Severity::Error
                                                      ? CheckTexts::Error
                                                      : CheckTexts::Warning));
    }
}

void CheckDock::setFindings(const CheckFindings &findings)
{
    m_findings = findings;
    m_list->clear();
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int i = 0; i < m_findings.size(); ++i) {
        const CheckFinding &finding = m_findings.at(i);
        auto *item = new QTreeWidgetItem(m_list);
        item->setIcon(SeverityColumn, finding.severity == CheckFinding::Severity::Error ? errorIcon : warningIcon);
        item->setData(SeverityColumn, FindingRole, i);
        item->setText(FileColumn, finding.file);
        item->setText(LineColumn, finding.line > 0 ? QString::number(finding.line) : finding.key);
        item->setText(RuleColumn, finding.rule);
        item->setText(MessageColumn, finding.message);
        item->setToolTip(MessageColumn, finding.message);
    }
    // Must come after the rows exist: retitle walks them to write the severity words, and it
    // refreshes the summary for the new findings.
    retitle();
    // The message column is left out: it is the stretched last section and takes whatever width
    // remains.
    for (int c = 0; c < MessageColumn; ++c)
        m_list->resizeColumnToContents(c);
}

void CheckDock::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retitle();
    QDockWidget::changeEvent(event);
}

void CheckDock::activated(QTreeWidgetItem *item)
{
    // A null item gives -1, and the bounds check drops it along with any index outside the stored
    // findings.
    const int index = item ? item->data(SeverityColumn, FindingRole).toInt() : -1;
    if (index >= 0 && index < m_findings.size())
        Q_EMIT findingActivated(m_findings.at(index));
}

} // namespace taroba
