#include "app/LibraryWindowWiring.h"

#include "core/base/ProgramFolder.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/settings/HostSettings.h"
#include "core/settings/VoiceScript.h"
#include "core/tables/common/LibraryTable.h"
#include "core/tables/common/LibraryTableList.h"
#include "gui/TMain_Form.h"
#include "gui/check/LibraryCheckPanel.h"
#include "gui/table/GridUndo.h"
#include "gui/table/ShowCell.h"
#include "gui/textmap/InterfaceLanguage.h"

#include <QPointer>
#include <QUndoStack>

namespace taroba {

void wireLibraryWindow(TMain_Form &form, LibrarySet &library, TManage_DataLib &manager, GridUndo &undo,
                       const ProgramFolder &programFiles, LibraryCheckPanel *checkPanel)
{
    // One undo history for the open library, over every grid of it; the host settings and the
    // voice script are no grids, their edits are steps of the same history.
    for (LibraryTable *table : library.tables().tables())
        for (StringGrid *grid : table->grids())
            undo.watch(grid);
    HostSettings &settings = library.hostSettings();
    VoiceScript &script = library.voiceScript();
    undo.watchTable(&settings);
    undo.watchTable(&script);
    QObject::connect(&settings, &HostSettings::valueChanged, &undo,
                     [&undo, &settings](const QString &key) { undo.tableChanged(&settings, key); });
    QObject::connect(&script, &VoiceScript::textChanged, &undo, [&undo, &script] { undo.tableChanged(&script, {}); });
    form.setUndoStack(&undo.stack());
    QObject::connect(&manager, &TManage_DataLib::libraryOpened, &undo, &GridUndo::startAfresh);
    QObject::connect(&manager, &TManage_DataLib::loadStarted, &undo, &GridUndo::loadStarted);
    QObject::connect(&manager, &TManage_DataLib::loadEnded, &undo, &GridUndo::loadEnded);
    // A language switch saves the library aside and opens it again: the history goes on across it.
    InterfaceLanguage::Hooks &hooks = form.language().hooks();
    hooks.saveToTemporaryLibrary = [&undo, save = hooks.saveToTemporaryLibrary] {
        undo.languageSwitchStarted();
        const bool saved = !save || save();
        if (!saved)
            undo.languageSwitchEnded(false);
        return saved;
    };
    hooks.loadTemporaryLibrary = [&undo, load = hooks.loadTemporaryLibrary] {
        if (load)
            load();
        undo.languageSwitchEnded(true);
    };

    // An undo or redo shows its change, as a finding's double click does.
    QObject::connect(&undo, &GridUndo::stepApplied, &form,
                     [&form](StringGrid *grid, int row, int column) { showGridCell(form, grid, row, column); });
    QObject::connect(&undo, &GridUndo::tableStepApplied, &form, [&form, &script](LibraryTable *table) {
        const QString sheet = table == &script ? QStringLiteral("TeTabSheet11") : QStringLiteral("TeTabSheet9");
        if (QWidget *widget = form.tabSheet(sheet))
            showSheetHolding(form, widget);
    });
    if (checkPanel)
        QObject::connect(&undo.stack(), &QUndoStack::indexChanged, checkPanel,
                         &LibraryCheckPanel::refreshShownFindings);

    // The unsaved mark of the title follows every table.
    // No library open, nothing unsaved: the tables set up with their defaults count as changed. The
    // undo stack tells of its last clear as it goes, when the window or the manager may be gone.
    const QPointer<TMain_Form> shownForm(&form);
    const QPointer<TManage_DataLib> openLibrary(&manager);
    const auto showUnsavedMark = [shownForm, openLibrary, &library] {
        if (shownForm && openLibrary)
            shownForm->setWindowModified(openLibrary->isOpen() && library.tables().isModified());
    };
    for (LibraryTable *table : library.tables().tables())
        for (StringGrid *grid : table->grids())
            QObject::connect(grid, &StringGrid::modifiedChanged, &form, showUnsavedMark);
    QObject::connect(&settings, &HostSettings::valueChanged, &form, showUnsavedMark);
    QObject::connect(&script, &VoiceScript::textChanged, &form, showUnsavedMark);
    QObject::connect(&manager, &TManage_DataLib::loadEnded, &form, showUnsavedMark);
    QObject::connect(&manager, &TManage_DataLib::titleChanged, &form, showUnsavedMark);
    QObject::connect(&undo.stack(), &QUndoStack::cleanChanged, &form, showUnsavedMark);

    // The sample shipped with the program stays as shipped, in a build tree and in an install.
    manager.addReadOnlyFolder(form.sampleLibraryFolder());
    if (!programFiles.installFolder().isEmpty())
        manager.addReadOnlyFolder(programFiles.installFolder() + QStringLiteral("data/samples/"));
}

} // namespace taroba
