#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace taroba {

class NumberEdit;
class PortRecordCopy;
class Prompter;
struct BatchDialogPresets;
struct BatchFillParameters;
struct BatchTextsCheck;

// The batch paste dialog: pastes the copied port record over a range of ports while numbering
// their telephone numbers. Its texts are the same in every language. It is made once and reused,
// so its settings keep the values of the previous use; the presets and the field list are renewed
// each time it is shown.
class TForm_TPRecordPaste : public QDialog
{
    Q_OBJECT
public:
    TForm_TPRecordPaste(PortRecordCopy &copy, Prompter &prompter, QWidget *parent = nullptr);

    // First and last port and the first number, for the port the dialog is opened on.
    void preset(const BatchDialogPresets &presets);
    // Fills the field list: one ticked entry per grid column from 3 on, captioned with its title.
    void rebuildFieldList();
    // Reads the controls; the check names the setting the table refused and its message.
    BatchTextsCheck readParameters(BatchFillParameters *parameters) const;

public Q_SLOTS:
    void Confirm_TeButtonClick();
    void checkAllFields();
    void invertFields();

protected:
    void showEvent(QShowEvent *event) override;

private:
    PortRecordCopy &m_copy;
    Prompter &m_prompter;
    // Number boxes that keep every digit typed: a port of 2000 reaches the table's check and is
    // refused with its message instead of being cut to another range while typing.
    NumberEdit *m_portStart = nullptr;
    NumberEdit *m_portEnd = nullptr;
    QLineEdit *m_initTelNo = nullptr;
    NumberEdit *m_addValue = nullptr;
    QRadioButton *m_skip = nullptr;
    QRadioButton *m_pause = nullptr;
    QCheckBox *m_autoNumber = nullptr;
    QListWidget *m_fields = nullptr;
};

} // namespace taroba
