#include "gui/check/LibraryCheckPanel.h"

#include "core/base/Prompter.h"
#include "core/check/CheckLocator.h"
#include "core/check/CheckTexts.h"
#include "core/check/LibraryCheck.h"
#include "core/check/CheckInput.h"
#include "core/check/LibraryImage.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/numbering/DialTestFile.h"
#include "core/numbering/NumberPlan.h"
#include "core/numbering/NumberTexts.h"
#include "core/tables/grid/StringGrid.h"
#include "gui/TMain_Form.h"
#include "gui/check/CheckDock.h"
#include "gui/check/DialDialog.h"
#include "gui/table/ShowCell.h"
#include "gui/table/TableGridView.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace taroba {

namespace {
// The sheets of the files that have no grid to select in.
QString sheetOfFile(int fileIndex)
{
    switch (fileIndex) {
    case 5:
        return QStringLiteral("TeTabSheet9");
    case 6:
        return QStringLiteral("TeTabSheet11");
    default:
        return {};
    }
}
} // namespace

LibraryCheckPanel::LibraryCheckPanel(TMain_Form &form, LibrarySet &library, TManage_DataLib &manager,
                                     const TLanguage_Pack &pack, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_library(library)
    , m_manager(manager)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_gate(library.tables(), pack, prompter)
{
    m_gate.showFindings = [this](const CheckFindings &findings) { showFindings(findings); };
    m_gate.testsFolder = [this] { return DialTestFile::folderOf(m_manager); };
}

void LibraryCheckPanel::install()
{
    m_dock = new CheckDock(m_pack, &m_form);
    m_form.addDockWidget(Qt::BottomDockWidgetArea, m_dock);
    m_dock->hide();
    connect(m_dock, &CheckDock::findingActivated, this, &LibraryCheckPanel::showFinding);

    m_action = new QAction(m_pack.text(CheckTexts::CheckCommand), &m_form);
    m_action->setObjectName(QStringLiteral("Check_Action"));
    m_action->setShortcut(QKeySequence(Qt::Key_F7));
    m_action->setShortcutContext(Qt::WindowShortcut);
    m_action->setToolTip(m_pack.text(CheckTexts::CheckCommand) + QStringLiteral(" (F7)"));
    // On the window itself, so that F7 works whatever the tool bar shows.
    m_form.addAction(m_action);
    if (auto *bar = m_form.findChild<QToolBar *>(QStringLiteral("Main_ToolBar"))) {
        bar->addAction(m_action);
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(m_action))) {
            button->setObjectName(QStringLiteral("Check_ToolButton"));
            button->setAccessibleName(m_action->text());
            // Shown as the bar's other commands: its icon with the caption under it.
            m_action->setIcon(QIcon::fromTheme(QStringLiteral("dialog-ok-apply"),
                                               m_form.style()->standardIcon(QStyle::SP_DialogApplyButton)));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setAutoRaise(true);
            button->setIconSize(QSize(24, 24));
        }
    }
    connect(m_action, &QAction::triggered, this, &LibraryCheckPanel::runCheck);

    // Among the library commands, before the separator that sets Exit apart.
    m_dialAction = new QAction(m_pack.text(NumberTexts::DialCommand), &m_form);
    m_dialAction->setObjectName(QStringLiteral("Dial_Action"));
    if (QMenu *file = m_form.findChild<QMenu *>(QStringLiteral("FileLib_MenuItem"))) {
        const QList<QAction *> actions = file->actions();
        QAction *before = nullptr;
        for (int i = 0; i < actions.size(); ++i)
            if (actions.at(i)->objectName() == QLatin1String("Quit_Action"))
                before = i > 0 && actions.at(i - 1)->isSeparator() ? actions.at(i - 1) : actions.at(i);
        file->insertAction(before, m_dialAction);
    }
    connect(m_dialAction, &QAction::triggered, this, &LibraryCheckPanel::showDialDialog);
    // The command's words follow every language, with or without a library.
    connect(&m_form, &TMain_Form::languageApplied, this, &LibraryCheckPanel::retitle);
    // A language switch reopens the library in the new language: the command's words follow, and
    // findings of the old language are cleared rather than left standing.
    connect(&m_manager, &TManage_DataLib::libraryOpened, this, [this] {
        retitle();
        m_dock->setFindings({});
        m_dock->hide();
    });
}

void LibraryCheckPanel::retitle()
{
    m_dialAction->setText(m_pack.text(NumberTexts::DialCommand));
    m_action->setText(m_pack.text(CheckTexts::CheckCommand));
    m_action->setToolTip(m_pack.text(CheckTexts::CheckCommand) + QStringLiteral(" (F7)"));
    if (QWidget *button = m_form.findChild<QWidget *>(QStringLiteral("Check_ToolButton")))
        button->setAccessibleName(m_action->text());
    m_dock->retitle();
}

void LibraryCheckPanel::runCheck()
{
    if (!m_manager.isOpen()) {
        m_prompter.warn(m_pack.text(CheckTexts::OpenFirst));
        return;
    }
    CheckFindings findings;
    QString error;
    if (!m_gate.check(findings, &error)) {
        m_prompter.error(error);
        return;
    }
    showFindings(findings);
}

void LibraryCheckPanel::showDialDialog()
{
    if (!m_manager.isOpen()) {
        m_prompter.warn(m_pack.text(CheckTexts::OpenFirst));
        return;
    }
    // The library as a save would write it: what the exchange would get.
    LibraryImage image;
    QString error;
    if (!LibraryImage::fromTables(m_library.tables(), image, &error)) {
        m_prompter.error(error);
        return;
    }
    DialDialog dialog(NumberPlan::fromInput(CheckInput::read(image)), DialTestFile::folderOf(m_manager), m_pack,
                      m_prompter, &m_form);
    if (runDialDialog)
        runDialDialog(dialog);
    else
        dialog.exec();
}

void LibraryCheckPanel::showFindings(const CheckFindings &findings)
{
    m_dock->setFindings(findings);
    m_dock->show();
    m_dock->raise();
}

void LibraryCheckPanel::showFinding(const CheckFinding &finding)
{
    const CheckCell cell = locateFinding(m_library, finding.place);
    if (!cell.isValid()) {
        const QString sheet = sheetOfFile(finding.place.fileIndex);
        if (QWidget *widget = sheet.isEmpty() ? nullptr : m_form.tabSheet(sheet))
            showSheetHolding(m_form, widget);
        return;
    }
    showGridCell(m_form, cell.grid, cell.row, cell.column);
}

void LibraryCheckPanel::refreshShownFindings()
{
    // Findings stay true to the tables: an edit or an undo that mended one takes it off the list.
    if (!m_dock->isVisible() || !m_manager.isOpen())
        return;
    CheckFindings findings;
    if (m_gate.check(findings))
        m_dock->setFindings(findings);
}

} // namespace taroba
