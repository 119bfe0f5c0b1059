/*
 * Builds and runs the main window: popup menus, a file menu, a tool bar, a tab row of table pages
 * with a start page in their place, a status bar with a clock, and file choosers, all found again
 * by object name. The function objects in m_commands do the work, and each is checked for being
 * set before it runs. Page contents come from makers run when a tab is first shown. Library links
 * queue while a dialog, popup, disabled state or another open is active.
 */
#include "gui/TMain_Form.h"

#include "core/base/ProfileIni.h"
#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/common/LibraryTableList.h"
#include "core/tables/grid/CellChecks.h"
#include "gui/FileChooser.h"
#include "gui/LazyThemeIcon.h"
#include "gui/MenuMnemonics.h"
#include "gui/StartPage.h"
#include "gui/WheelGuard.h"
#include "gui/table/UndoActions.h"
#include "gui/textmap/InterfaceLanguage.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUndoStack>
#include <QStatusBar>
#include <QStyle>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace taroba {

const QString TMain_Form::BaseCaption = QStringLiteral("RIZ AVE ver:2.73 2010/09/15");

namespace {

// Pages in order: object name, design caption, working page (holds hidden fields, never shown).
struct PageDef {
    // Object name of the tab sheet, by which tabSheet, setPage and setPageMaker find it.
    const char *name;
    const char *caption;
    // Working pages stay in the tab widget, but their tabs are hidden once FormShow has set up the
    // tables.
    bool working;
};

// Array order is tab order; four entries are working pages.
constexpr PageDef Pages[] = {
    {"TeTabSheet1", "端口维护", false},
    {"TeTabSheet2", "功能表维护", false},
    {"TeTabSheet3", "路由表维护", false},
    {"TeTabSheet_RadioRoute", "无线路由表维护", false},
    {"TeTabSheet7", "服务等级维护", false},
    {"TeTabSheet_Skip", "服务等级跳转表", false},
    {"TeTabSheet4", "端口维护_temp", true},
    {"TeTabSheet8", "服务等级表维护_temp", true},
    {"TeTabSheet10", "前缀码表维护", false},
    {"TeTabSheet9", "主机设置", false},
    {"TeTabSheet11", "语音导航配置", false},
    {"TeTabSheet12", "VPN", false},
    {"TeTabSheet13", "随身密码", false},
    {"TeTabSheet5", "功能表维护_temp", true},
    {"TeTabSheet6", "路由表维护_temp", true},
};

// The Chinese literals are UTF-8 in the source, so they reach QString through this.
QString u(const char *text) { return QString::fromUtf8(text); }

} // namespace

// The language object is made in the initializer list because the body registers the window with
// it. The menus are built before addCompareWithExchangeMenu and the tool bar, which both look up
// popup menus by name. The file choosers are looked up by name right after being made.
TMain_Form::TMain_Form(TLanguage_Pack &pack, const ProgramFolder &programFolder, ProfileIni &settings,
                       Prompter &prompter, QWidget *parent)
    : QMainWindow(parent)
    , m_pack(pack)
    , m_programFolder(programFolder)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_language(std::make_unique<InterfaceLanguage>(pack, programFolder, &settings, &prompter))
{
    setObjectName(QStringLiteral("TMain_Form"));
    // Qt shows the modified mark in place of "[*]" once setWindowModified(true) is called, and
    // shows nothing there otherwise.
    setWindowTitle(BaseCaption + QStringLiteral("[*]")); // the place of the unsaved mark
    // Every window of the program: the wheel changes only a focused field.
    qApp->installEventFilter(new WheelGuard(this));
    m_language->addWindow(this);

    buildMenus();
    addCompareWithExchangeMenu();
    buildToolBar();
    buildPages();
    buildStatusBar();

    // The choosers are direct children of the window, which is where fileChooser searches.
    new FileChooser(QStringLiteral("LibImport_openDialog"), FileChooser::Mode::Open, this);
    new FileChooser(QStringLiteral("LibExport_SaveDialog"), FileChooser::Mode::Save, this);
    new FileChooser(QStringLiteral("Music_OpenDialog"), FileChooser::Mode::Open, this);
    new FileChooser(QStringLiteral("TP_TeOpenDialog"), FileChooser::Mode::Open, this);
    const QString libraryFilter = u("Taroba库文件(*.tzip)|*.tzip");
    fileChooser(QStringLiteral("LibImport_openDialog"))->setFilter(libraryFilter);
    fileChooser(QStringLiteral("LibExport_SaveDialog"))->setFilter(libraryFilter);
    fileChooser(QStringLiteral("LibExport_SaveDialog"))->setDefaultSuffix(QStringLiteral("tzip"));
    fileChooser(QStringLiteral("Music_OpenDialog"))->setFilter(u("PCM格式音乐文件(*.pcm)|*.pcm"));
    fileChooser(QStringLiteral("TP_TeOpenDialog"))->setTitle(u("打开基本信息表文件"));

    // A starting size; fitPageRow may widen it once the page row is known.
    resize(1000, 700);
}

TMain_Form::~TMain_Form() = default;

// The menu's parent is the window, so popupMenu finds it among direct children; each action gets
// its object name so that findChild and the language map can reach it.
QMenu *TMain_Form::addPopupMenu(const char *name, const QList<QPair<const char *, QString>> &items)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    for (const auto &item : items) {
        QAction *action = menu->addAction(item.second);
        action->setObjectName(QString::fromLatin1(item.first));
    }
    return menu;
}

void TMain_Form::buildMenus()
{
    addPopupMenu("LocalOpenLib_PopupMenu", {{"MenuItem5", u("本地A库")}, {"MenuItem6", u("本地B库")},
                                            {"MenuItem7", u("本地C库")}, {"MenuItem8", u("本地D库")}});
    addPopupMenu("LocalBakeupLib_PopupMenu", {{"MenuItem9", u("本地A库")}, {"MenuItem10", u("本地B库")},
                                              {"MenuItem11", u("本地C库")}, {"MenuItem12", u("本地D库")}});
    addPopupMenu("downLib_PopupMenu",
                 {{"A1", u("A库")}, {"B1", u("B库")}, {"C1", u("C库")}, {"D1", u("D库")}});
    addPopupMenu("upload_PopupMenu", {{"MenuItem1", u("A库")}, {"MenuItem2", u("B库")},
                                      {"MenuItem3", u("C库")}, {"MenuItem4", u("D库")}});
    addPopupMenu("PopupMenu_Lang", {{"N7", u("中文简体")}, {"N8", u("英语")}, {"N_Lan_Big5", u("中文繁体")}});
    addPopupMenu("Lib_PopupMenu", {{"N1", u("打开库文件")}, {"N2", u("保存库文件")}, {"N3", u("库文件另存为")}});
    // The grids' context menus belong to their pages.

    const auto connectSlots = [this](const char *menu, const std::function<void(int)> Commands::*command) {
        const QList<QAction *> actions = popupMenu(QString::fromLatin1(menu))->actions();
        for (int slot = 0; slot < actions.size(); ++slot)
            connect(actions.at(slot), &QAction::triggered, this,
                    [this, command, slot] { runSlotCommand(m_commands.*command, slot); });
    };
    connectSlots("LocalOpenLib_PopupMenu", &Commands::openLocalLibrary);
    connectSlots("LocalBakeupLib_PopupMenu", &Commands::saveLocalLibrary);
    connectSlots("downLib_PopupMenu", &Commands::downloadLibrary);
    connectSlots("upload_PopupMenu", &Commands::uploadLibrary);

    // findChild searches recursively, so it reaches these actions inside PopupMenu_Lang.
    connect(findChild<QAction *>(QStringLiteral("N7")), &QAction::triggered, this, &TMain_Form::N7Click);
    connect(findChild<QAction *>(QStringLiteral("N8")), &QAction::triggered, this, &TMain_Form::N8Click);
    connect(findChild<QAction *>(QStringLiteral("N_Lan_Big5")), &QAction::triggered, this,
            &TMain_Form::N_Lan_Big5Click);

    // Main menu: the library commands with their keys.
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = menuBar()->addMenu(u("文件库"));
    file->setObjectName(QStringLiteral("FileLib_MenuItem"));
    auto addCommand = [this, file](const char *name, const QString &caption, const QKeySequence &keys,
                                   const std::function<void()> &run) {
        QAction *action = file->addAction(caption);
        action->setObjectName(QLatin1String(name));
        // An empty key sequence leaves the command without a shortcut.
        if (!keys.isEmpty()) {
            action->setShortcut(keys);
            // Anywhere in the window, whichever control holds the focus.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    addCommand("N9", u("打开目录库"), QKeySequence::Open, [this] { N9Click(); });
    addCommand("OpenSample_Action", u("打开示例库"), {}, [this] { openSampleLibrary(); });
    file->addSeparator();
    addCommand("Save_Action", u("保存库"), QKeySequence::Save, [this] {
        if (m_commands.saveOpenLibrary)
            m_commands.saveOpenLibrary();
    });
    addCommand("test1", u("另存为目录库"), {}, [this] { test1Click(); });
    file->addSeparator();
    // The archive commands of the tool bar, also in the menu where the other library commands are.
    addCommand("LibExport_Action", u("导出库..."), {}, [this] { TeSpeedButton13Click(); });
    addCommand("LibImport_Action", u("导入库..."), {}, [this] { TeSpeedButton14Click(); });
    file->addSeparator();
    // Ctrl+Q is given directly rather than as a standard key.
    addCommand("Quit_Action", u("退出"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
}

// Each call appends another Edit menu after the file menu; like every menu-bar title, its caption
// gets a mnemonic on the next language apply.
void TMain_Form::setUndoStack(QUndoStack *stack)
{
    QMenu *edit = menuBar()->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("Edit_MenuItem"));
    addUndoActions(edit, stack);
}

// Adds the button at the end of the tool bar, so the order of calls is the button order; the bar
// must already exist under the name Main_ToolBar.
QToolButton *TMain_Form::addToolButton(const char *name, const QString &caption, QMenu *menu, bool menuOnClick)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    // The desktop's icon theme first; Qt's own standard icons where the theme has none.
    struct IconOf {
        const char *button;
        const char *themeName;
        QStyle::StandardPixmap fallback;
    };
    static const IconOf icons[] = {
        {"TeSpeedButton9", "network-connect", QStyle::SP_DialogYesButton},
        {"TeSpeedButton11", "view-refresh", QStyle::SP_BrowserReload},
        {"TeSpeedButton10", "document-open", QStyle::SP_DialogOpenButton},
        {"TeSpeedButton_Savlib", "document-save", QStyle::SP_DialogSaveButton},
        {"TeSpeedButton6", "go-down", QStyle::SP_ArrowDown},
        {"TeSpeedButton7", "go-up", QStyle::SP_ArrowUp},
        {"TeSpeedButton13", "document-export", QStyle::SP_DriveFDIcon},
        {"TeSpeedButton14", "document-revert", QStyle::SP_FileDialogStart},
        {"TeSpeedButton12", "audio-x-generic", QStyle::SP_MediaVolume},
        {"TeSpeedButton1", "application-exit", QStyle::SP_DialogCloseButton},
        {"TeSpeedButton15", "preferences-desktop-locale", QStyle::SP_FileDialogInfoView},
    };
    // A name absent from the table gets no icon.
    for (const IconOf &icon : icons)
        if (qstrcmp(icon.button, name) == 0)
            button->setIcon(lazyThemeIcon(QLatin1String(icon.themeName), icon.fallback));
    // The caption under its icon keeps the bar narrow enough for an 800 px window in every
    // language; what still does not fit goes to the bar's overflow menu.
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    if (menu) {
        button->setMenu(menu);
        // Buttons whose click only opens the menu pop it up at once; the others keep their own click.
        button->setPopupMode(menuOnClick ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    }
    auto *bar = findChild<QToolBar *>(QStringLiteral("Main_ToolBar"));
    bar->addWidget(button);
    return button;
}

void TMain_Form::buildToolBar()
{
    auto *bar = addToolBar(QStringLiteral("Main_ToolBar"));
    bar->setObjectName(QStringLiteral("Main_ToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    // Hides the bar's entry in the context menu, so the bar cannot be switched off.
    bar->toggleViewAction()->setVisible(false);

    connect(addToolButton("TeSpeedButton9", u("登录")), &QToolButton::clicked, this,
            &TMain_Form::TeSpeedButton9Click);
    connect(addToolButton("TeSpeedButton11", u("重启")), &QToolButton::clicked, this,
            &TMain_Form::TeSpeedButton11Click);
    // The library buttons open their slot menus on a click. Opening the save menu first shows
    // every service class item, as the save writes them all.
    addToolButton("TeSpeedButton10", u("打开库"), popupMenu(QStringLiteral("LocalOpenLib_PopupMenu")), true);
    addToolButton("TeSpeedButton_Savlib", u("保存库"), popupMenu(QStringLiteral("LocalBakeupLib_PopupMenu")), true);
    // Runs before the menu appears, so the filter is already off when a slot is picked.
    connect(popupMenu(QStringLiteral("LocalBakeupLib_PopupMenu")), &QMenu::aboutToShow, this,
            &TMain_Form::TeSpeedButton_SavlibClick);
    addToolButton("TeSpeedButton6", u("库下载"), popupMenu(QStringLiteral("downLib_PopupMenu")), true);
    addToolButton("TeSpeedButton7", u("库上传"), popupMenu(QStringLiteral("upload_PopupMenu")), true);
    connect(addToolButton("TeSpeedButton13", u("导出库")), &QToolButton::clicked, this,
            &TMain_Form::TeSpeedButton13Click);
    connect(addToolButton("TeSpeedButton14", u("导入库")), &QToolButton::clicked, this,
            &TMain_Form::TeSpeedButton14Click);
    connect(addToolButton("TeSpeedButton12", u("上传音乐")), &QToolButton::clicked, this,
            &TMain_Form::TeSpeedButton12Click);
    connect(addToolButton("TeSpeedButton1", u("退出")), &QToolButton::clicked, this,
            &TMain_Form::TeSpeedButton1Click);
    addToolButton("TeSpeedButton15", u("语言"), popupMenu(QStringLiteral("PopupMenu_Lang")), true);

    // "About" is part of the form but never shown.
    auto *about = new QToolButton(this);
    about->setObjectName(QStringLiteral("TeSpeedButton2"));
    about->setText(u("关于"));
    about->hide();
}

void TMain_Form::buildPages()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Main_Client"));
    // From top to bottom it holds the status line, the tab widget and the start page;
    // ShowTablePages swaps the last two.
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 2);

    // Its design text, until the first operation writes.
    m_statusLine = new QLabel(QStringLiteral("Welcome!"), central);
    m_statusLine->setObjectName(QStringLiteral("sysMsg_TeLabel"));
    layout->addWidget(m_statusLine);

    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("TePageControl1"));
    for (const PageDef &page : Pages) {
        auto *sheet = new QWidget(m_pages);
        sheet->setObjectName(QString::fromLatin1(page.name));
        // Each sheet starts empty, with a layout of its own into which setPage later puts the
        // page.
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        m_pages->addTab(sheet, u(page.caption));
    }
    // Every page stays in sight: a narrow window shortens the names instead of scrolling pages
    // out of the row.
    m_pages->setUsesScrollButtons(false);
    m_pages->setElideMode(Qt::ElideRight);
    // Nothing to show until a library has been opened: the ways to begin instead.
    m_pages->hide();
    layout->addWidget(m_pages, 1);
    m_startPage = new StartPage(central);
    connect(m_startPage->openFolderButton(), &QPushButton::clicked, this, &TMain_Form::N9Click);
    connect(m_startPage->openSampleButton(), &QPushButton::clicked, this, &TMain_Form::openSampleLibrary);
    connect(m_startPage->loginButton(), &QPushButton::clicked, this, &TMain_Form::TeSpeedButton9Click);
    layout->addWidget(m_startPage, 1);
    // Switching tabs makes the newly current page if its maker has not run yet.
    connect(m_pages, &QTabWidget::currentChanged, this, &TMain_Form::makeShownPage);
    layout->addStretch(0);
    setCentralWidget(central);
}

void TMain_Form::buildStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("Main_TeStatusBar"));
    bar->setSizeGripEnabled(false);
    // Panel 0 shows the clock; statusPanel hands out the panels by index and gives null for an
    // index outside 0 to 2.
    const int widths[] = {200, 200, 50};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("Main_TeStatusBar_Panel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panel);
        m_panels << panel;
    }
    // A permanent widget sits at the right end, and ordinary status messages do not cover it.
    m_loginIndicator = new QLabel(bar);
    m_loginIndicator->setObjectName(QStringLiteral("Login_StatusPanel"));
    m_loginIndicator->setFrameShape(QFrame::StyledPanel);
    bar->addPermanentWidget(m_loginIndicator);
    setStatusBar(bar);

    m_clock = new QTimer(this);
    m_clock->setObjectName(QStringLiteral("DateTime_Timer"));
    // Refreshes the clock every second.
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TMain_Form::DateTime_TimerTimer);
    m_clock->start();
}

// Searches the tab widget recursively and returns null when no sheet has that name.
QWidget *TMain_Form::tabSheet(const QString &name) const
{
    return m_pages->findChild<QWidget *>(name);
}

void TMain_Form::setTables(LibraryTableList *tables)
{
    m_tables = tables;
    m_language->setTables(tables);
}

void TMain_Form::setPage(const QString &sheetName, QWidget *page)
{
    QWidget *sheet = tabSheet(sheetName);
    // An unknown sheet or a null page does nothing.
    if (!sheet || !page)
        return;
    // The page joins the sheet's layout made in buildPages.
    page->setParent(sheet);
    sheet->layout()->addWidget(page);
}

void TMain_Form::setPageMaker(const QString &sheetName, std::function<QWidget *()> make)
{
    // A later maker for the same sheet replaces an unused earlier one; the current page is made at
    // once if the tabs are showing.
    m_pageMakers.insert(sheetName, std::move(make));
    makeShownPage();
}

void TMain_Form::makePage(const QString &sheetName)
{
    // take removes the maker, so each page is made at most once; a second call finds none and
    // returns.
    const std::function<QWidget *()> make = m_pageMakers.take(sheetName);
    if (!make)
        return;
    QWidget *page = make();
    setPage(sheetName, page);
    // The new page missed earlier language applies, so the current language is applied to it now.
    if (page)
        m_language->applyToPage(page);
    nameGridsByTheirPages();
}

void TMain_Form::nameGridsByTheirPages()
{
    // A grid that has no name of its own is called by its page's caption, in the current language.
    static const char *const NamedByPage = "tarobaNamedByPage";
    // Covers every tab, hidden working pages included. A grid named here is renamed on each call,
    // so it follows its caption into a new language, while a name set elsewhere is left alone.
    for (int i = 0; i < m_pages->count(); ++i) {
        const QString caption = m_pages->tabText(i);
        for (QTableView *view : m_pages->widget(i)->findChildren<QTableView *>()) {
            if (!view->accessibleName().isEmpty() && !view->property(NamedByPage).toBool())
                continue;
            view->setAccessibleName(caption);
            view->setProperty(NamedByPage, true);
        }
    }
}

void TMain_Form::makeShownPage()
{
    // Nothing is made while the tab widget is hidden or has no current page.
    if (!m_pages->isHidden() && m_pages->currentWidget())
        makePage(m_pages->currentWidget()->objectName());
}

void TMain_Form::ShowTablePages()
{
    // The tabs must be shown before makeShownPage, which makes nothing while they are hidden.
    m_startPage->hide();
    m_pages->show();
    makeShownPage();
    focusShownPage();
    // A page made just now shows its grid only once the event loop has run.
    QTimer::singleShot(0, this, &TMain_Form::focusShownPage);
}

void TMain_Form::focusShownPage()
{
    // The work starts in the grid of the page in view, not on the tool bar's first button; a box
    // shown after the open gives the focus back to it when it closes.
    QWidget *page = m_pages->currentWidget();
    if (!page)
        return;
    const QList<QAbstractItemView *> views = page->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views)
        if (view->isVisibleTo(page) && view->focusPolicy() != Qt::NoFocus) {
            // On its first row, so that what belongs to the current row (the port's details) shows.
            auto *table = qobject_cast<QTableView *>(view);
            // Only a table with no current cell and at least one row gets one. The first column
            // that is not hidden is chosen, stopping at the last: with columns 0 and 1 of 4 hidden
            // it takes column 2, and with all hidden it takes column 3.
            if (table && !table->currentIndex().isValid() && table->model() && table->model()->rowCount() > 0) {
                int column = 0;
                while (column < table->model()->columnCount() - 1 && table->isColumnHidden(column))
                    ++column;
                table->setCurrentIndex(table->model()->index(0, column));
            }
            view->setFocus(Qt::OtherFocusReason);
            return;
        }
    // Without a focusable view, the next widget in the focus chain takes the focus, but only if it
    // lies inside the page.
    if (QWidget *first = page->nextInFocusChain(); first && page->isAncestorOf(first))
        first->setFocus(Qt::OtherFocusReason);
}

QString TMain_Form::sampleLibraryFolder() const
{
    // The same string is given to the open and stored as the library path.
    return m_programFolder.readOnlyFile(QStringLiteral("data/samples")) + QLatin1Char('/');
}

void TMain_Form::openSampleLibrary()
{
    // The path is recorded only when a command is set and it reports success.
    if (m_commands.openFolderLibrary && m_commands.openFolderLibrary(sampleLibraryFolder()))
        m_directoryLibraryPath = sampleLibraryFolder();
}

QMenu *TMain_Form::popupMenu(const QString &name) const
{
    // Direct children only: a menu must be made with the window as its parent to be found.
    return findChild<QMenu *>(name, Qt::FindDirectChildrenOnly);
}

FileChooser *TMain_Form::fileChooser(const QString &name) const
{
    return findChild<FileChooser *>(name, Qt::FindDirectChildrenOnly);
}

QLabel *TMain_Form::statusPanel(int index) const
{
    return m_panels.value(index);
}

void TMain_Form::setLoginState(bool loggedIn, const QString &userAtHost)
{
    m_loggedIn = loggedIn;
    // The user is cleared on logout.
    m_userAtHost = loggedIn ? userAtHost : QString();
    showLoginState();
}

void TMain_Form::showLoginState()
{
    // When logged in, the pack's text with the user filled in; otherwise a plain pack text. The
    // accessible name mirrors it.
    const QString text = m_loggedIn ? formatPackText(m_pack.text(TextNo(1013)), m_userAtHost)
                                    : m_pack.text(TextNo(1014));
    m_loginIndicator->setText(text);
    m_loginIndicator->setAccessibleName(text);
}

void TMain_Form::showTransferCompleted(bool upload, int slot)
{
    // Only slots 0 to 3 have a library name; any other slot shows nothing.
    if (slot < 0 || slot > 3)
        return;
    static constexpr int Libraries[] = {TextNo(95), TextNo(96), TextNo(97), TextNo(98)}; // "Library A" ..
    const QString library = m_pack.text(Libraries[slot]);
    // The upload flag picks one of two pack texts, and the library's name is filled into it.
    m_prompter.inform(formatPackText(m_pack.text(TextNo(upload ? 1016 : 1015)), library));
}

void TMain_Form::DateTime_TimerTimer()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Example: a system format "HH:mm:ss t" becomes "HH:mm:ss".
    timeFormat.remove(QLatin1String(" t")); // the time zone does not fit the panel
    statusPanel(0)->setText(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                            + locale.toString(now.time(), timeFormat));
}

void TMain_Form::FormShow()
{
    // Runs once. m_shown is set before any step, so a failed table set-up is not retried on a
    // later show.
    if (m_shown)
        return;
    m_shown = true;
    // The language is chosen before anything reads pack texts.
    m_language->ChooseFirstLanguage();
    // Items whose text changes later (the history's caption) get their letter when the menu opens.
    for (QAction *action : menuBar()->actions())
        if (QMenu *menu = action->menu())
            connect(menu, &QMenu::aboutToShow, menu, [menu] { addMenuMnemonics(menu); });
    // Applied after the aboutToShow links are made, so captions and mnemonics are in place before
    // the tables are set up.
    afterLanguageApplied();
    // When the tables fail to set up, the first page, the hidden working tabs, page-row fitting,
    // the library manager and the command-line link are all skipped.
    if (m_tables && !m_tables->setUpAll())
        return;
    m_pages->setCurrentWidget(tabSheet(QStringLiteral("TeTabSheet1")));
    for (const PageDef &page : Pages)
        if (page.working)
            m_pages->setTabVisible(m_pages->indexOf(tabSheet(QString::fromLatin1(page.name))), false);
    // From here on fitPageRow acts, now that hidden tabs no longer count in the row's width.
    m_pageRowSet = true;
    fitPageRow();
    if (m_commands.createLibraryManager)
        m_commands.createLibraryManager();
    // A link given on the command line opens last, after the library manager exists; a blank one
    // is ignored.
    if (!m_commandLineLink.trimmed().isEmpty())
        OpenLinkedLibrary(m_commandLineLink);
}

void TMain_Form::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        // The clock is filled at the first show rather than a second later.
        DateTime_TimerTimer();
        FormShow();
    }
}

bool TMain_Form::mayOpenLinkNow() const
{
    // Opening a library inside a running open, a dialog or a transfer would mix two libraries.
    return !m_openingLink && isEnabled() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

void TMain_Form::openWaitingLinks()
{
    if (!mayOpenLinkNow())
        return;
    // The timer stops while links are opened and restarts only if some remain because opening
    // became impossible again.
    m_linkRetry->stop();
    while (!m_waitingLinks.isEmpty() && mayOpenLinkNow())
        ReceiveLink(m_waitingLinks.takeFirst());
    if (!m_waitingLinks.isEmpty())
        m_linkRetry->start();
}

void TMain_Form::ReceiveLink(const QString &link)
{
    // Links that arrive at a bad moment queue in order. The retry timer is made once and checks
    // every 200 ms; openWaitingLinks stops it when the queue is empty.
    if (!mayOpenLinkNow()) {
        m_waitingLinks << link;
        if (!m_linkRetry) {
            m_linkRetry = new QTimer(this);
            m_linkRetry->setInterval(200);
            connect(m_linkRetry, &QTimer::timeout, this, &TMain_Form::openWaitingLinks);
        }
        m_linkRetry->start();
        return;
    }
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // A blank link only brings the window forward.
    if (link.trimmed().isEmpty())
        return;
    OpenLinkedLibrary(link);
}

void TMain_Form::OpenLinkedLibrary(const QString &link)
{
    if (QFileInfo(link).isDir()) {
        // m_openingLink makes mayOpenLinkNow refuse, so links that arrive during this open queue
        // instead of nesting.
        m_openingLink = true;
        const bool opened = m_commands.openFolderLibrary && m_commands.openFolderLibrary(link);
        m_openingLink = false;
        if (opened)
            m_directoryLibraryPath = link;
        return;
    }
    // Anything that is not an existing folder gets an error box with a Yes button, showing the
    // pack text followed by ':' and the link.
    m_prompter.ask(Prompter::Icon::Error, Prompter::Yes, m_pack.text(TextNo(781)) + QLatin1Char(':') + link);
}

void TMain_Form::closeEvent(QCloseEvent *event)
{
    // While the progress window shows, the window takes no input; the window manager's close
    // button still sends a close request, which must not end the program in the middle of work.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // Unsaved changes come next, and the command may refuse the close.
    if (m_commands.mayDiscardChanges && !m_commands.mayDiscardChanges()) {
        event->ignore();
        return;
    }
    // Any answer but Yes keeps the window open.
    if (m_prompter.ask(Prompter::Icon::Information, Prompter::Yes | Prompter::No, m_pack.text(TextNo(622)))
        != Prompter::Yes) {
        event->ignore();
        return;
    }
    // Logout runs only once the close is certain.
    if (m_commands.logout)
        m_commands.logout();
    // The language id is stored under Sys/Lan; a failed write is only logged, and the window still
    // closes.
    if (!m_settings.writeString(QStringLiteral("Sys"), QStringLiteral("Lan"), QString::number(m_pack.languageId)))
        qWarning("Could not store the language choice: %s", qPrintable(m_settings.lastError()));
    event->accept();
}

void TMain_Form::runSlotCommand(const std::function<void(int)> &command, int slot)
{
    if (command)
        command(slot);
}

// Calls a command only when one is set; the do-while makes the macro act as one statement after an
// if without braces.
#define TAROBA_RUN(command)                                                                                    \
    do {                                                                                                       \
        if (m_commands.command)                                                                                \
            m_commands.command();                                                                              \
    } while (false)

void TMain_Form::TeSpeedButton9Click() { TAROBA_RUN(login); }
void TMain_Form::TeSpeedButton11Click() { TAROBA_RUN(reboot); }
void TMain_Form::TeSpeedButton10Click() {} // the button only carries the local open menu
void TMain_Form::TeSpeedButton_SavlibClick() { TAROBA_RUN(switchOffServiceFilter); }
void TMain_Form::TeSpeedButton7Click() {} // the button only carries the upload menu
void TMain_Form::TeSpeedButton13Click() { TAROBA_RUN(exportLibrary); }
void TMain_Form::TeSpeedButton14Click() { TAROBA_RUN(importLibrary); }
void TMain_Form::TeSpeedButton12Click() { TAROBA_RUN(uploadMusic); }
// Same as the Quit command: the close goes through closeEvent's checks.
void TMain_Form::TeSpeedButton1Click() { close(); }
// Ids 0, 1 and 2 match those of ownLanguageName and afterLanguageApplied.
void TMain_Form::N7Click() { switchLanguage(0); }
void TMain_Form::N8Click() { switchLanguage(1); }
void TMain_Form::N_Lan_Big5Click() { switchLanguage(2); }
void TMain_Form::N9Click() { TAROBA_RUN(openDirectoryLibrary); }

void TMain_Form::switchLanguage(int id)
{
    const int before = m_pack.languageId;
    m_language->SwitchLanguage(id);
    afterLanguageApplied();
    // The last status text was in the old language: the line now says which language speaks.
    if (m_pack.languageId != before)
        m_statusLine->setText(formatPackText(m_pack.text(TextNo(1461)), ownLanguageName(m_pack.languageId)));
}

QString TMain_Form::ownLanguageName(int id)
{
    switch (id) {
    case 0:
        return u("中文简体");
    case 1:
        return QStringLiteral("English");
    // Any id other than 0 and 1 gives the third name.
    default:
        return u("中文繁體");
    }
}

void TMain_Form::afterLanguageApplied()
{
    showLoginState();
    // Each language in its own words, so that a user who does not read the current one finds
    // theirs; the current language's name for it follows when it differs.
    const struct {
        const char *action;
        int id;
    } languages[] = {{"N7", 0}, {"N8", 1}, {"N_Lan_Big5", 2}};
    for (const auto &language : languages) {
        auto *action = findChild<QAction *>(QLatin1String(language.action));
        if (!action)
            continue;
        const QString own = ownLanguageName(language.id);
        // The pack's caption is read without its mnemonic. Example: own name X and pack caption
        // "&Y" give "X (Y)"; a caption equal to X, or an empty one, gives X alone.
        const QString shown = withoutMnemonic(action->text());
        action->setText(shown == own || shown.isEmpty() ? own : own + QStringLiteral(" (") + shown + QLatin1Char(')'));
    }
    // Runs after the texts are final, so each menu's letters are chosen from them; texts that
    // already carry a mnemonic keep it.
    addMenuMnemonics(menuBar());
    nameGridsByTheirPages();
    // New captions change the width of the tab row.
    fitPageRow();
    Q_EMIT languageApplied();
}

void TMain_Form::fitPageRow()
{
    // The window grows, within the screen, until every page shows its whole name; on a smaller
    // screen the names shorten (their tips stay whole) and no page leaves the row.
    if (!m_pageRowSet || isMaximized() || isFullScreen() || !screen())
        return;
    constexpr int FrameAndMargins = 32;
    const int needed = m_pages->tabBar()->sizeHint().width() + FrameAndMargins;
    const int available = screen()->availableGeometry().width();
    // Only ever widens. Example: a tab bar of 1100 px needs 1132. A 1000 px window on a 1280 px
    // screen grows to 1132, and on a 1024 px screen to 1024; a 1200 px window is left as it is.
    if (needed > width() && width() < available)
        resize(std::min(needed, available), height());
}
void TMain_Form::test1Click() { TAROBA_RUN(saveDirectoryLibrary); }

#undef TAROBA_RUN

void TMain_Form::addCompareWithExchangeMenu()
{
    QMenu *upload = popupMenu(QStringLiteral("upload_PopupMenu"));
    // A separator sets the comparison submenu apart from the upload slots.
    upload->addSeparator();
    auto *compare = new QMenu(this);
    compare->setObjectName(QStringLiteral("CompareWithExchange_PopupMenu"));
    upload->addMenu(compare);
    // Captions come with the language: the submenu's own text, the slots as the upload menu names them.
    QList<TextMapEntry> texts{{TextNo(1110), MainWindow, "CompareWithExchange_PopupMenu", TextTarget::Caption}};
    static const char *const names[] = {"CompareWithExchangeA", "CompareWithExchangeB", "CompareWithExchangeC",
                                        "CompareWithExchangeD"};
    for (int slot = 0; slot < 4; ++slot) {
        // Pack texts 99 to 102 in slot order, the same numbers as the map entries.
        QAction *action = compare->addAction(m_pack.text(99 + slot));
        action->setObjectName(QLatin1String(names[slot]));
        texts.append({TextNo(99 + slot), MainWindow, names[slot], TextTarget::Caption});
        // The command is read when the item is triggered and gets slot index 0 to 3.
        connect(action, &QAction::triggered, this,
                [this, slot] { runSlotCommand(m_commands.compareWithExchange, slot); });
    }
    compare->setTitle(m_pack.text(1110));
    // The entries join the map only after every item exists under its name.
    m_language->interfaceMap().append(texts);
}

} // namespace taroba
