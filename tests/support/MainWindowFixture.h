/*
 * Builds a main form in a throwaway program folder with its own settings file, a language pack
 * object and a recording prompter, and reads back widget captions and tab titles by object name.
 */
#pragma once

#include "support/ProgramHome.h"

#include "core/base/ProfileIni.h"
#include "core/i18n/TLanguage_Pack.h"
#include "gui/TMain_Form.h"
#include "support/RecordingPrompter.h"

#include <QTabWidget>

#include <memory>

namespace taroba {

// One main window over its own program folder, with a scripted prompter.
struct Window {
    ProgramHome home;
    ProfileIni settings;
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    std::unique_ptr<TMain_Form> form;

    // Members are built in declaration order, so home writes sys.ini and copies the packs before
    // settings opens that file, and the form is created last.
    explicit Window(const QByteArray &sysIni = "[Sys]\r\nLan=0\r\n", const QString &packs = fixturePacks())
        : home(sysIni, packs), settings(home.iniPath(QStringLiteral("sys.ini")))
    {
        form = std::make_unique<TMain_Form>(pack, home.folder(), settings, prompter);
    }

    QString caption(const char *name) const
    {
        QObject *o = form->findChild<QObject *>(QString::fromLatin1(name));
        // A name that matches no child gives "<missing>" instead of crashing, so a failed
        // comparison shows which caption is absent.
        return o ? o->property("text").toString() : QStringLiteral("<missing>");
    }
    QString tabText(const char *sheet) const
    {
        QTabWidget *tabs = form->pageControl();
        return tabs->tabText(tabs->indexOf(form->tabSheet(QString::fromLatin1(sheet))));
    }
};

// The tool buttons, left to right.
const char *const ToolButtons[] = {"TeSpeedButton9",  "TeSpeedButton11", "TeSpeedButton10", "TeSpeedButton_Savlib",
                                   "TeSpeedButton6",  "TeSpeedButton7",  "TeSpeedButton13", "TeSpeedButton14",
                                   "TeSpeedButton12", "TeSpeedButton1",  "TeSpeedButton15"};

} // namespace taroba
