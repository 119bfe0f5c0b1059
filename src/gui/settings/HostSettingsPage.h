#pragma once

#include <QHash>
#include <QSpinBox>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace taroba {

class HostSettings;
class Prompter;
class TLanguage_Pack;

// A numeric field of the host settings page. It takes every whole number typed, so that nothing is
// cut or dropped while typing; the settings refuse a value outside the key's limits with a message.
// Steps stay within the limits; a step from a loaded value outside them goes to the nearest limit.
class HostSpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit HostSpinEdit(QWidget *parent = nullptr);
    void setLimits(bool limited, int minimum, int maximum);
    // Shows value without reporting a change.
    void showValue(int value);
    void stepBy(int steps) override;
    bool limited() const { return m_limited; }
    int limitMinimum() const { return m_minimum; }
    int limitMaximum() const { return m_maximum; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    bool m_limited = false;
    int m_minimum = 0;
    int m_maximum = 0;
};

// The page "主机设置": one field per key of the host settings, in the group boxes of the page. The
// fields only show and hand on: every value goes to the host settings through their setters, which
// refuse what the key does not take; the field then shows the value held again.
class HostSettingsPage : public QWidget
{
    Q_OBJECT
public:
    HostSettingsPage(HostSettings &settings, const TLanguage_Pack &pack, Prompter &prompter,
                     QWidget *parent = nullptr);

    HostSettings &settings() const { return m_settings; }
    // The field of a key ("PHONE_LEN"), nullptr for keys that other pages show.
    QWidget *field(const QString &key) const { return m_fields.value(key); }

public Q_SLOTS:
    // Shows the value held for key (all keys when key is empty).
    void showValue(const QString &key = QString());
    // The choice texts anew from the pack, keeping the selections.
    void retitle();

private:
    void build();
    QGroupBox *group(const char *name, int textNo, const QList<const char *> &keys);
    QWidget *makeField(int keyIndex);
    void numberEdited(const QString &key, int value);
    void textEdited(const QString &key, const QString &text);
    void choicePicked(const QString &key, int index);
    void IVRAMode_TeSComboBoxChange();

    HostSettings &m_settings;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    QHash<QString, QWidget *> m_fields;
    QHash<QString, QLabel *> m_labels;
};

} // namespace taroba
