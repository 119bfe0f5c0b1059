// The text map: which language-pack text goes to which control. Pages add their own lines here, in the
// section of the step that sets them; a line whose control does not exist is simply skipped.
#include "gui/textmap/TextMap.h"

namespace taroba {

namespace {
// Defines the two lists of text-map entries that InterfaceLanguage turns into its interface map
// and its table map. Each entry names a language-pack text number, the window to search, the
// object name of a control, and which of the control's texts receives it; list entries add the
// item position as a fifth value. The interface map is applied first and clears the list of
// missing controls, and the table map is applied second and adds its own missing names to it. A
// control name must match the object name its widget carries, or its text stays as built.
[[maybe_unused]] constexpr auto Caption = TextTarget::Caption;
[[maybe_unused]] constexpr auto Hint = TextTarget::Hint;
[[maybe_unused]] constexpr auto Filter = TextTarget::Filter;
[[maybe_unused]] constexpr auto DialogTitle = TextTarget::DialogTitle;
[[maybe_unused]] constexpr auto Tab = TextTarget::TabCaption;
[[maybe_unused]] constexpr auto Entry = TextTarget::ListEntry;
[[maybe_unused]] constexpr auto Column = TextTarget::ColumnTitle;
[[maybe_unused]] constexpr auto Window = TextTarget::WindowCaption;
// These short names are local to this file and only make the lines of both tables shorter; each
// one is the same value as its TextTarget.
[[maybe_unused]] constexpr int Fixed = -1; // an entry with a fixed text
} // namespace

// The entries are applied in this order, so when two entries target the same text of the same
// control, the later one is the text that remains.
QList<TextMapEntry> interfaceTextEntries()
{
    // A pack text may feed several controls: 830 is the hint of both PRI number type fields, and
    // 179 and 180 fill the first two items of two different combo boxes. Every entry here names
    // MainWindow, so a control with one of these names in another added window keeps its own text.
    // For combo boxes, each list entry carries its item position, so the number of entries for one
    // box matches the number of items it holds (two for most, three for DialZeroDivertFlag, four
    // for IVRAMode, five for each PRI user type).
    return {
        // Tab captions of the pages; the four working pages are never shown but get their texts too.
        {TextNo(2), MainWindow, "TeTabSheet1", Tab},
        {TextNo(7), MainWindow, "TeTabSheet2", Tab},
        {TextNo(10), MainWindow, "TeTabSheet3", Tab},
        {TextNo(855), MainWindow, "TeTabSheet_RadioRoute", Tab},
        {TextNo(15), MainWindow, "TeTabSheet7", Tab},
        {TextNo(838), MainWindow, "TeTabSheet_Skip", Tab},
        {TextNo(21), MainWindow, "TeTabSheet10", Tab},
        {TextNo(22), MainWindow, "TeTabSheet9", Tab},
        {TextNo(75), MainWindow, "TeTabSheet11", Tab},
        {TextNo(805), MainWindow, "TeTabSheet13", Tab},
        {TextNo(17), MainWindow, "TeTabSheet4", Tab},
        {TextNo(18), MainWindow, "TeTabSheet5", Tab},
        {TextNo(19), MainWindow, "TeTabSheet6", Tab},
        {TextNo(20), MainWindow, "TeTabSheet8", Tab},

        // Tool bar.
        {TextNo(76), MainWindow, "TeSpeedButton2", Caption},
        {TextNo(77), MainWindow, "TeSpeedButton1", Caption},
        {TextNo(78), MainWindow, "TeSpeedButton9", Caption},
        {TextNo(79), MainWindow, "TeSpeedButton6", Caption},
        {TextNo(80), MainWindow, "TeSpeedButton7", Caption},
        {TextNo(81), MainWindow, "TeSpeedButton10", Caption},
        {TextNo(82), MainWindow, "TeSpeedButton_Savlib", Caption},
        {TextNo(83), MainWindow, "TeSpeedButton11", Caption},
        {TextNo(84), MainWindow, "TeSpeedButton13", Caption},
        {TextNo(85), MainWindow, "TeSpeedButton14", Caption},
        {TextNo(86), MainWindow, "TeSpeedButton12", Caption},
        {TextNo(87), MainWindow, "TeSpeedButton15", Caption},

        // Menu items (the grids' context menus are listed with their pages below).
        {TextNo(92), MainWindow, "N1", Caption},
        {TextNo(93), MainWindow, "N2", Caption},
        {TextNo(94), MainWindow, "N3", Caption},
        {TextNo(95), MainWindow, "A1", Caption},
        {TextNo(96), MainWindow, "B1", Caption},
        {TextNo(97), MainWindow, "C1", Caption},
        {TextNo(98), MainWindow, "D1", Caption},
        {TextNo(99), MainWindow, "MenuItem1", Caption},
        {TextNo(100), MainWindow, "MenuItem2", Caption},
        {TextNo(101), MainWindow, "MenuItem3", Caption},
        {TextNo(102), MainWindow, "MenuItem4", Caption},
        {TextNo(103), MainWindow, "MenuItem5", Caption},
        {TextNo(104), MainWindow, "MenuItem6", Caption},
        {TextNo(105), MainWindow, "MenuItem7", Caption},
        {TextNo(106), MainWindow, "MenuItem8", Caption},
        {TextNo(107), MainWindow, "MenuItem9", Caption},
        {TextNo(108), MainWindow, "MenuItem10", Caption},
        {TextNo(109), MainWindow, "MenuItem11", Caption},
        {TextNo(110), MainWindow, "MenuItem12", Caption},
        {TextNo(116), MainWindow, "N7", Caption},
        {TextNo(117), MainWindow, "N8", Caption},
        {TextNo(807), MainWindow, "N_Lan_Big5", Caption},

        // File dialogs.
        {TextNo(112), MainWindow, "LibImport_openDialog", Filter},
        {TextNo(113), MainWindow, "LibExport_SaveDialog", Filter},
        {TextNo(114), MainWindow, "Music_OpenDialog", Filter},
        {TextNo(88), MainWindow, "TP_TeOpenDialog", DialogTitle},

        // Page contents: captions and hints first, then the value lists of the port table, then the
        // choice lists of the host settings page, then the wireless route and VPN column titles.
        // Port page and its grid menu (the batch item keeps its fixed text in every language).
        {TextNo(3), MainWindow, "TeScrollingLabel1", Caption},
        {TextNo(4), MainWindow, "TeEffectGroupBox1", Caption},
        {TextNo(885), MainWindow, "ShowPasswords_TeCheckBox", Caption},
        {TextNo(89), MainWindow, "TP_RecCopy_N1", Caption},
        {TextNo(90), MainWindow, "TP_RecV_N2", Caption},
        {TextNo(91), MainWindow, "N4", Caption},

        // Host settings page: group boxes and labels, and the hint of the two PRI number type fields.
        {TextNo(23), MainWindow, "TeGroupBox3", Caption},
        {TextNo(24), MainWindow, "TeLabel7", Caption},
        {TextNo(25), MainWindow, "TeLabel8", Caption},
        {TextNo(26), MainWindow, "TeLabel34", Caption},
        {TextNo(27), MainWindow, "TeGroupBox2", Caption},
        {TextNo(28), MainWindow, "TeLabel9", Caption},
        {TextNo(29), MainWindow, "TeLabel10", Caption},
        {TextNo(30), MainWindow, "TeGroupBox9", Caption},
        {TextNo(31), MainWindow, "TeLabel17", Caption},
        {TextNo(32), MainWindow, "TeLabel18", Caption},
        {TextNo(33), MainWindow, "TeLabel19", Caption},
        {TextNo(34), MainWindow, "TeGroupBox8", Caption},
        {TextNo(35), MainWindow, "TeLabel12", Caption},
        {TextNo(36), MainWindow, "TeLabel13", Caption},
        {TextNo(37), MainWindow, "TeLabel14", Caption},
        {TextNo(38), MainWindow, "TeGroupBox7", Caption},
        {TextNo(39), MainWindow, "TeLabel11", Caption},
        {TextNo(40), MainWindow, "TeLabel16", Caption},
        {TextNo(41), MainWindow, "TeLabel15", Caption},
        {TextNo(42), MainWindow, "TeLabel", Caption},
        {TextNo(43), MainWindow, "TeLabel32", Caption},
        {TextNo(44), MainWindow, "TeLabel36", Caption},
        {TextNo(45), MainWindow, "TeLabel37", Caption},
        {TextNo(46), MainWindow, "TeLabel46", Caption},
        {TextNo(47), MainWindow, "TeLabel47", Caption},
        {TextNo(48), MainWindow, "TeGroupBox1", Caption},
        {TextNo(49), MainWindow, "TeLabel5", Caption},
        {TextNo(50), MainWindow, "TeLabel6", Caption},
        {TextNo(51), MainWindow, "TeLabel31", Caption},
        {TextNo(52), MainWindow, "TeLabel38", Caption},
        {TextNo(53), MainWindow, "TeLabel39", Caption},
        {TextNo(54), MainWindow, "TeLabel42", Caption},
        {TextNo(55), MainWindow, "TeLabel45", Caption},
        {TextNo(56), MainWindow, "TeGroupBox6", Caption},
        {TextNo(57), MainWindow, "TeLabel20", Caption},
        {TextNo(58), MainWindow, "TeLabel21", Caption},
        {TextNo(59), MainWindow, "TeLabel22", Caption},
        {TextNo(60), MainWindow, "TeLabel23", Caption},
        {TextNo(61), MainWindow, "TeLabel24", Caption},
        {TextNo(62), MainWindow, "TeLabel25", Caption},
        {TextNo(63), MainWindow, "TeLabel26", Caption},
        {TextNo(64), MainWindow, "TeLabel27", Caption},
        {TextNo(65), MainWindow, "TeLabel33", Caption},
        {TextNo(66), MainWindow, "TeLabel35", Caption},
        {TextNo(67), MainWindow, "TeGroupBox4", Caption},
        {TextNo(68), MainWindow, "TeLabel40", Caption},
        {TextNo(69), MainWindow, "TeLabel41", Caption},
        {TextNo(70), MainWindow, "TeLabel43", Caption},
        {TextNo(71), MainWindow, "TeLabel44", Caption},
        {TextNo(72), MainWindow, "TeLabel48", Caption},
        {TextNo(73), MainWindow, "TeLabel49", Caption},
        {TextNo(74), MainWindow, "TeLabel50", Caption},
        {TextNo(836), MainWindow, "TeLabel_SERVICE_NUMBER", Caption},
        {TextNo(756), MainWindow, "TeLabel51", Caption},
        {TextNo(830), MainWindow, "TeEdit_PRI_CallerType", Hint},
        {TextNo(830), MainWindow, "TeEdit_PRI_CalledType", Hint},

        // Choice lists of the host settings page; the position is the value the file stores.
        {TextNo(177), MainWindow, "FlashDDivert_TeSComboBox", Entry, 0},
        {TextNo(178), MainWindow, "FlashDDivert_TeSComboBox", Entry, 1},
        {TextNo(179), MainWindow, "MusicRing_Flag_TeSComboBox", Entry, 0},
        {TextNo(180), MainWindow, "MusicRing_Flag_TeSComboBox", Entry, 1},
        {TextNo(181), MainWindow, "RingBackMusic_TeSComboBox", Entry, 0},
        {TextNo(182), MainWindow, "RingBackMusic_TeSComboBox", Entry, 1},
        {TextNo(183), MainWindow, "Trunk_DialMode_TeSComboBox", Entry, 0},
        {TextNo(184), MainWindow, "Trunk_DialMode_TeSComboBox", Entry, 1},
        {TextNo(185), MainWindow, "TrunkDialTone_CheckFlag_TeSComboBox", Entry, 0},
        {TextNo(186), MainWindow, "TrunkDialTone_CheckFlag_TeSComboBox", Entry, 1},
        {TextNo(187), MainWindow, "NetphoneACDSwitch_TeSComboBox", Entry, 0},
        {TextNo(188), MainWindow, "NetphoneACDSwitch_TeSComboBox", Entry, 1},
        {TextNo(189), MainWindow, "secondTone_TeSComboBox", Entry, 0},
        {TextNo(190), MainWindow, "secondTone_TeSComboBox", Entry, 1},
        {TextNo(191), MainWindow, "PublicGroupFlag_TeSComboBox", Entry, 0},
        {TextNo(192), MainWindow, "PublicGroupFlag_TeSComboBox", Entry, 1},
        {TextNo(193), MainWindow, "BillFlag_TeSComboBox", Entry, 0},
        {TextNo(194), MainWindow, "BillFlag_TeSComboBox", Entry, 1},
        {TextNo(195), MainWindow, "broadcastFlag_TeSComboBox", Entry, 0},
        {TextNo(196), MainWindow, "broadcastFlag_TeSComboBox", Entry, 1},
        {TextNo(197), MainWindow, "PortGain_TeSComboBox", Entry, 0},
        {TextNo(198), MainWindow, "PortGain_TeSComboBox", Entry, 1},
        {TextNo(816), MainWindow, "DialZeroDivertFlag_TeSComboBox", Entry, 0},
        {TextNo(817), MainWindow, "DialZeroDivertFlag_TeSComboBox", Entry, 1},
        {TextNo(818), MainWindow, "DialZeroDivertFlag_TeSComboBox", Entry, 2},
        {TextNo(201), MainWindow, "TeSComboBox_PortPowerSave", Entry, 0},
        {TextNo(202), MainWindow, "TeSComboBox_PortPowerSave", Entry, 1},
        {TextNo(203), MainWindow, "IVRAMode_TeSComboBox", Entry, 0},
        {TextNo(204), MainWindow, "IVRAMode_TeSComboBox", Entry, 1},
        {TextNo(205), MainWindow, "IVRAMode_TeSComboBox", Entry, 2},
        {TextNo(206), MainWindow, "IVRAMode_TeSComboBox", Entry, 3},
        {TextNo(207), MainWindow, "TeSComboBox_PRI_UserType_Caller", Entry, 0},
        {TextNo(208), MainWindow, "TeSComboBox_PRI_UserType_Caller", Entry, 1},
        {TextNo(209), MainWindow, "TeSComboBox_PRI_UserType_Caller", Entry, 2},
        {TextNo(210), MainWindow, "TeSComboBox_PRI_UserType_Caller", Entry, 3},
        {TextNo(211), MainWindow, "TeSComboBox_PRI_UserType_Caller", Entry, 4},
        {TextNo(212), MainWindow, "TeSComboBox_Pri_OutTrunk", Entry, 0},
        {TextNo(213), MainWindow, "TeSComboBox_Pri_OutTrunk", Entry, 1},
        {TextNo(214), MainWindow, "TeSComboBox_PRI_UserType_Called", Entry, 0},
        {TextNo(215), MainWindow, "TeSComboBox_PRI_UserType_Called", Entry, 1},
        {TextNo(216), MainWindow, "TeSComboBox_PRI_UserType_Called", Entry, 2},
        {TextNo(217), MainWindow, "TeSComboBox_PRI_UserType_Called", Entry, 3},
        {TextNo(218), MainWindow, "TeSComboBox_PRI_UserType_Called", Entry, 4},
        {TextNo(179), MainWindow, "TeSComboBox_IVRTimeOutToFrontDesk_Flag", Entry, 0},
        {TextNo(180), MainWindow, "TeSComboBox_IVRTimeOutToFrontDesk_Flag", Entry, 1},
        // Route page (the column titles of its two grids come from the route table) and service
        // class page with its item menu.
        {TextNo(11), MainWindow, "TeSpeedButton3", Hint},
        {TextNo(12), MainWindow, "TeSpeedButton4", Hint},
        {TextNo(13), MainWindow, "TeSpeedButton5", Hint},
        {TextNo(14), MainWindow, "tefxButton9", Caption},
        {TextNo(16), MainWindow, "tefxButton10", Caption},
        {TextNo(111), MainWindow, "N5", Caption},
        // Prefix code grid menu.
        {TextNo(115), MainWindow, "N6", Caption},
        // Wireless route page.
        {TextNo(856), MainWindow, "TeLabel54", Caption},
        {TextNo(860), MainWindow, "TeLabel52", Caption},
        {TextNo(861), MainWindow, "TeLabel53", Caption},
        {TextNo(862), MainWindow, "tefxButton2", Caption},
        {TextNo(863), MainWindow, "tefxButton6", Caption},

        // Time-switch page: the format note.
        {TextNo(850), MainWindow, "TeLabel55", Caption},
        {TextNo(851), MainWindow, "Label1", Caption},
        {TextNo(852), MainWindow, "Label2", Caption},
        {TextNo(853), MainWindow, "Label3", Caption},
        {TextNo(854), MainWindow, "Label4", Caption},
        // Authentication password page.
        {TextNo(806), MainWindow, "TeLabel_AuthPwd_Warning", Caption},
        {TextNo(900), MainWindow, "ShowPwd_TeCheckBox", Caption},
    };
}

// Holds the texts of the login, music and progress windows together with the Edit and Library
// menus and the start page. The map built from this list is applied after the interface map, both
// in ApplyTableTexts and in applyToPage, and ApplyTableTexts then retitles the library tables, so
// grid column titles follow the language at that same step.
QList<TextMapEntry> tableTextEntries()
{
    // Undo_Action and Redo_Action are the object names addUndoActions gives its two actions, so
    // texts 995 and 996 reach the Edit menu only while those names stay in step; the captions set
    // there stand until a pack is applied. Text 77 is used twice, once for TeSpeedButton1 in the
    // interface map and once for Quit_Action here, so the quit item always shows the same text as
    // that tool bar button. LoginWindow, MusicWindow and ProgressWindow entries only find their
    // controls in a window of that kind that has been added to InterfaceLanguage.
    return {
        // Grid column titles are their tables' own (each table's retitle()), not the map's.

        // Login dialog.
        {TextNo(700), LoginWindow, "TLogin_Form", Window},
        {TextNo(701), LoginWindow, "TeLabel1", Caption},
        {TextNo(702), LoginWindow, "TeLabel2", Caption},
        {TextNo(703), LoginWindow, "TeLabel3", Caption},
        {TextNo(704), LoginWindow, "Login_TeButton", Caption},
        {TextNo(705), LoginWindow, "TeButton2", Caption},
        {TextNo(1156), LoginWindow, "Exchange_Label", Caption},
        {TextNo(1456), LoginWindow, "Port_Label", Caption},

        // Music upload dialog.
        {TextNo(750), MusicWindow, "TMusic_Form", Window},
        {TextNo(751), MusicWindow, "upload_TeButton", Caption},
        {TextNo(752), MusicWindow, "close_TeButton", Caption},

        // Edit menu: undo and redo.
        {TextNo(997), MainWindow, "Edit_MenuItem", Caption},
        {TextNo(995), MainWindow, "Undo_Action", Caption},
        {TextNo(996), MainWindow, "Redo_Action", Caption},

        // Library menu and the start page.
        {TextNo(1001), MainWindow, "FileLib_MenuItem", Caption},
        {TextNo(1002), MainWindow, "N9", Caption},
        {TextNo(1003), MainWindow, "OpenSample_Action", Caption},
        {TextNo(1004), MainWindow, "Save_Action", Caption},
        {TextNo(1005), MainWindow, "test1", Caption},
        {TextNo(1473), MainWindow, "LibExport_Action", Caption},
        {TextNo(1474), MainWindow, "LibImport_Action", Caption},
        {TextNo(77), MainWindow, "Quit_Action", Caption},
        {TextNo(1006), MainWindow, "StartTitle_Label", Caption},
        {TextNo(1007), MainWindow, "OpenFolder_StartButton", Caption},
        {TextNo(1008), MainWindow, "OpenFolder_StartNote", Caption},
        {TextNo(1009), MainWindow, "OpenSample_StartButton", Caption},
        {TextNo(1010), MainWindow, "OpenSample_StartNote", Caption},
        {TextNo(1011), MainWindow, "Login_StartButton", Caption},
        {TextNo(1012), MainWindow, "Login_StartNote", Caption},
        {TextNo(1458), MainWindow, "LoginSim_StartNote", Caption},

        // Progress window.
        {TextNo(979), ProgressWindow, "Cancel_TeButton", Caption},
    };
}

} // namespace taroba
