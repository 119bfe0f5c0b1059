#pragma once

namespace taroba {

class GridUndo;
class LibraryCheckPanel;
class LibrarySet;
class ProgramFolder;
class TMain_Form;
class TManage_DataLib;

// How the open library and the window follow each other, shared by the program and its window
// tests: one undo history over every table (grids, host settings, voice script) that starts afresh
// with every open; an undo or redo that shows its change; the unsaved mark "[*]" of the title; the
// sample shipped with the program kept read-only; and the check's findings kept true to the tables.
// checkPanel may be null.
void wireLibraryWindow(TMain_Form &form, LibrarySet &library, TManage_DataLib &manager, GridUndo &undo,
                       const ProgramFolder &programFiles, LibraryCheckPanel *checkPanel);

} // namespace taroba
