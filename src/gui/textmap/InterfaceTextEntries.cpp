// The text map: which language-pack text goes to which control. Pages add their own lines here, in the
// section of the step that sets them; a line whose control does not exist is simply skipped.
#include "gui/textmap/TextMap.h"

namespace taroba {

namespace {
[[maybe_unused]] constexpr auto Caption = TextTarget::Caption;
[[maybe_unused]] constexpr auto Hint = TextTarget::Hint;
[[maybe_unused]] constexpr auto Filter = TextTarget::Filter;
[[maybe_unused]] constexpr auto DialogTitle = TextTarget::DialogTitle;
[[maybe_unused]] constexpr auto Tab = TextTarget::TabCaption;
[[maybe_unused]] constexpr auto Entry = TextTarget::ListEntry;
[[maybe_unused]] constexpr auto Column = TextTarget::ColumnTitle;
[[maybe_unused]] constexpr auto Window = TextTarget::WindowCaption;
[[maybe_unused]] constexpr int Fixed = -1; // an entry with a fixed text
} // namespace

QList<TextMapEntry> interfaceTextEntries()
{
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
        {TextNo(89), MainWindow, "TP_RecCopy_N1", Caption},
        {TextNo(90), MainWindow, "TP_RecV_N2", Caption},
        {TextNo(91), MainWindow, "N4", Caption},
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

QList<TextMapEntry> tableTextEntries()
{
    return {
        // Grid column titles, by column.
        {TextNo(840), MainWindow, "AdvStringGrid_Skip", Column, 0},
        {TextNo(841), MainWindow, "AdvStringGrid_Skip", Column, 1},
        {TextNo(842), MainWindow, "AdvStringGrid_Skip", Column, 2},
        {TextNo(843), MainWindow, "AdvStringGrid_Skip", Column, 3},
        {TextNo(844), MainWindow, "AdvStringGrid_Skip", Column, 4},
        {TextNo(845), MainWindow, "AdvStringGrid_Skip", Column, 5},
        {TextNo(846), MainWindow, "AdvStringGrid_Skip", Column, 6},
        {TextNo(650), MainWindow, "Fun_AdvStringGrid", Column, 0},
        {TextNo(651), MainWindow, "Fun_AdvStringGrid", Column, 1},
        {TextNo(652), MainWindow, "Fun_AdvStringGrid", Column, 2},

        // Login dialog.
        {TextNo(700), LoginWindow, "TLogin_Form", Window},
        {TextNo(701), LoginWindow, "TeLabel1", Caption},
        {TextNo(702), LoginWindow, "TeLabel2", Caption},
        {TextNo(703), LoginWindow, "TeLabel3", Caption},
        {TextNo(704), LoginWindow, "Login_TeButton", Caption},
        {TextNo(705), LoginWindow, "TeButton2", Caption},

        // Music upload dialog.
        {TextNo(750), MusicWindow, "TMusic_Form", Window},
        {TextNo(751), MusicWindow, "upload_TeButton", Caption},
        {TextNo(752), MusicWindow, "close_TeButton", Caption},
    };
}

} // namespace taroba
