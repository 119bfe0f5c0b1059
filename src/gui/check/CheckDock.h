#pragma once

#include "core/check/CheckFinding.h"

#include <QDockWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace taroba {

class TLanguage_Pack;

// The dock of the library check's findings: one line per finding (severity, file, line, rule,
// message) under a summary. Activating a line (double-click, Enter) asks to show its cell.
class CheckDock : public QDockWidget
{
    Q_OBJECT
public:
    explicit CheckDock(const TLanguage_Pack &pack, QWidget *parent = nullptr);

    void setFindings(const CheckFindings &findings);
    const CheckFindings &findings() const { return m_findings; }
    QTreeWidget *list() const { return m_list; }
    QLabel *summary() const { return m_summary; }
    // Titles in the language of the pack.
    void retitle();

Q_SIGNALS:
    void findingActivated(const taroba::CheckFinding &finding);

protected:
    void changeEvent(QEvent *event) override;

private:
    void activated(QTreeWidgetItem *item);

    const TLanguage_Pack &m_pack;
    QTreeWidget *m_list;
    QLabel *m_summary;
    CheckFindings m_findings;
};

} // namespace taroba
