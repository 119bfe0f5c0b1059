#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace taroba {

class PortRecordCopy;
class Prompter;
struct BatchDialogPresets;
struct BatchFillParameters;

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
    // Reads the controls; false (and *badText the offending text) when a number does not convert.
    bool readParameters(BatchFillParameters *parameters, QString *badText) const;

public Q_SLOTS:
    void Confirm_TeButtonClick();
    void checkAllFields();
    void invertFields();

protected:
    void showEvent(QShowEvent *event) override;

private:
    PortRecordCopy &m_copy;
    Prompter &m_prompter;
    QSpinBox *m_portStart = nullptr;
    QSpinBox *m_portEnd = nullptr;
    QLineEdit *m_initTelNo = nullptr;
    QSpinBox *m_addValue = nullptr;
    QRadioButton *m_skip = nullptr;
    QRadioButton *m_pause = nullptr;
    QCheckBox *m_autoNumber = nullptr;
    QListWidget *m_fields = nullptr;
};

} // namespace taroba
