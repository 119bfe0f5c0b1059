/*
 * Builds the host settings page: one field per setting key in eight group boxes, laid out on a
 * three-column grid inside a scroll area. Numbers use HostSpinEdit, text uses line edits, and
 * flags and choices use combos. Edits go straight to HostSettings through numberEdited, textEdited
 * and choicePicked; a refused value is redrawn from the settings and the user is told. The
 * HostSettings signals valueChanged and retitled come back into showValue and retitle. These set
 * the fields with signals blocked, so showing a value never writes it again. Fields and labels are
 * kept in m_fields and m_labels, keyed by setting name.
 */
#include "gui/settings/HostSettingsPage.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/settings/HostSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace taroba {

namespace {

// Language-pack text numbers of the two refusal messages.
constexpr int kValueRefusedText = 932;
constexpr int kOutsideLimitsText = 933;

const HostSettingKey &keyOf(const QString &name)
{
    // Looks up a key's description by name; it is called only with names that own a field.
    return HostSettingKeys::all().at(HostSettingKeys::indexOf(name));
}

// Fixed unit labels beside a field, the same in every language.
const char *unitOf(const QString &key)
{
    // A null result means no unit label is added for that key.
    if (key == QLatin1String("ALU_MIN_FLASH_TIME") || key == QLatin1String("ALU_MAX_FLASH_TIME"))
        return "ms";
    if (key == QLatin1String("BACK_MUSIC_GAIN"))
        return "db";
    return nullptr;
}

} // namespace

// --- HostSpinEdit ---

HostSpinEdit::HostSpinEdit(QWidget *parent)
    : QSpinBox(parent)
{
    // A value reaches the settings when it is complete (Enter, leaving the field, a step), not at
    // every typed digit.
    setKeyboardTracking(false);
    // The full int range keeps every typed digit. CorrectToPreviousValue returns to the last value
    // when the text cannot be read as a number.
    setRange(INT_MIN, INT_MAX);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

void HostSpinEdit::setLimits(bool limited, int minimum, int maximum)
{
    // The box itself takes any whole number, so that every digit typed stays ("25" is not cut to
    // "2", "5" does not fall back to the old value): the settings judge the complete value and a
    // refusal names the limits.
    m_limited = limited;
    m_minimum = minimum;
    m_maximum = maximum;
    // The limits serve only stepping, step-button state, width and the tool tip, which reads like
    // "0 .. 100".
    setToolTip(limited ? QStringLiteral("%1 .. %2").arg(minimum).arg(maximum) : QString());
}

void HostSpinEdit::showValue(int v)
{
    // Blocked so showing a value from the settings never emits valueChanged and writes it straight
    // back through numberEdited.
    const QSignalBlocker block(this);
    setValue(v);
}

void HostSpinEdit::stepBy(int steps)
{
    if (!m_limited) {
        QSpinBox::stepBy(steps);
        return;
    }
    // Steps stay within the limits; a step from a loaded value outside them goes to the nearest.
    const qint64 next = value() < m_minimum || value() > m_maximum
                            ? (value() < m_minimum ? m_minimum : m_maximum)
                            : std::clamp<qint64>(qint64(value()) + steps, m_minimum, m_maximum);
    setValue(static_cast<int>(next));
    // The stepped value is selected so typing replaces it.
    selectAll();
}

QAbstractSpinBox::StepEnabled HostSpinEdit::stepEnabled() const
{
    if (!m_limited)
        return QSpinBox::stepEnabled();
    // At the maximum the up arrow is off and at the minimum the down arrow is off. A value below
    // the minimum enables only up.
    StepEnabled enabled = StepNone;
    if (value() < m_maximum)
        enabled |= StepUpEnabled;
    if (value() > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

QSize HostSpinEdit::sizeHint() const
{
    // As wide as the limits need, not as the widest whole number the box takes.
    QSize hint = QSpinBox::sizeHint();
    // The base hint is sized for the text of INT_MIN because of the full range; that width is
    // swapped for the wanted one.
    const QFontMetrics metrics = fontMetrics();
    const int widest = metrics.horizontalAdvance(QString::number(INT_MIN));
    const int wanted = m_limited ? std::max(metrics.horizontalAdvance(QString::number(m_minimum)),
                                            metrics.horizontalAdvance(QString::number(m_maximum)))
                                 : metrics.horizontalAdvance(QStringLiteral("-00000"));
    // The wanted width never falls below four digits. An unlimited box is sized for "-00000".
    hint.setWidth(hint.width() - widest + std::max(wanted, metrics.horizontalAdvance(QStringLiteral("0000"))));
    return hint;
}

QSize HostSpinEdit::minimumSizeHint() const
{
    // Layouts may not squeeze the box below the width its limits need.
    return sizeHint();
}

// --- HostSettingsPage ---

HostSettingsPage::HostSettingsPage(HostSettings &settings, const TLanguage_Pack &pack, Prompter &prompter,
                                   QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_pack(pack)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("HostSettingsPage"));
    // Fields must exist before retitle fills the combos and showValue fills every field.
    build();
    connect(&m_settings, &HostSettings::valueChanged, this, &HostSettingsPage::showValue);
    connect(&m_settings, &HostSettings::retitled, this, &HostSettingsPage::retitle);
    retitle();
    showValue();
}

QWidget *HostSettingsPage::makeField(int keyIndex)
{
    const HostSettingKey &k = HostSettingKeys::all().at(keyIndex);
    const QString key = k.name();
    QWidget *field = nullptr;
    // Each lambda captures the key by value, so one slot serves all fields of a kind.
    switch (k.kind) {
    case HostValueKind::Number: {
        auto *spin = new HostSpinEdit(this);
        spin->setLimits(k.limited, k.minimum, k.maximum);
        // With keyboard tracking off, valueChanged fires on Enter, on leaving the field or on a
        // step, not per digit.
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this,
                [this, key](int v) { numberEdited(key, v); });
        field = spin;
        break;
    }
    case HostValueKind::Text: {
        auto *edit = new QLineEdit(this);
        // A masked key hides its typed text.
        if (k.masked)
            edit->setEchoMode(QLineEdit::Password);
        connect(edit, &QLineEdit::textEdited, this, [this, key](const QString &t) { textEdited(key, t); });
        field = edit;
        break;
    }
    case HostValueKind::Flag:
    case HostValueKind::Choice:
    case HostValueKind::IntegerChoice: {
        auto *combo = new QComboBox(this);
        combo->setEditable(false);
        // activated fires only for a user's pick, so the programmatic selection in retitle and
        // showValue never writes to the settings.
        connect(combo, qOverload<int>(&QComboBox::activated), this,
                [this, key](int index) { choicePicked(key, index); });
        field = combo;
        break;
    }
    case HostValueKind::VpnList:
    case HostValueKind::RouteClassList:
        // List kinds get no field here and are not entered in m_fields.
        return nullptr;
    }
    field->setObjectName(QLatin1String(k.field));
    m_fields.insert(key, field);
    return field;
}

QGroupBox *HostSettingsPage::group(const char *name, int textNo, const QList<const char *> &keys)
{
    auto *box = new QGroupBox(m_pack.text(textNo), this);
    box->setObjectName(QLatin1String(name));
    auto *grid = new QGridLayout(box);
    int row = 0;
    // Each key takes one row: label in column 0, field in column 1, and an optional unit in column
    // 2.
    for (const char *keyName : keys) {
        const QString key = QLatin1String(keyName);
        const int index = HostSettingKeys::indexOf(key);
        const HostSettingKey &k = HostSettingKeys::all().at(index);
        auto *label = new QLabel(m_pack.text(k.labelText), box);
        label->setObjectName(QLatin1String(k.labelName));
        m_labels.insert(key, label);
        QWidget *field = makeField(index);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        // The minute keys are not listed in the groups; they get their fields here, on the hour's
        // row.
        if (key == QLatin1String("START_EVENING_SRV_HOUR") || key == QLatin1String("END_EVENING_SRV_HOUR")) {
            // Hour and minute share a row: hour "时" minute "分".
            const bool start = key.startsWith(QLatin1String("START"));
            auto *line = new QHBoxLayout;
            line->addWidget(field);
            auto *hours = new QLabel(m_pack.text(start ? 61 : 63), box);
            hours->setObjectName(QLatin1String(start ? "TeLabel24" : "TeLabel26"));
            line->addWidget(hours);
            QWidget *minutes = makeField(HostSettingKeys::indexOf(
                QLatin1String(start ? "START_EVENING_SRV_MINUTE" : "END_EVENING_SRV_MINUTE")));
            line->addWidget(minutes);
            auto *mins = new QLabel(m_pack.text(start ? 62 : 64), box);
            mins->setObjectName(QLatin1String(start ? "TeLabel25" : "TeLabel27"));
            line->addWidget(mins);
            grid->addLayout(line, row, 1);
        } else {
            grid->addWidget(field, row, 1);
        }
        if (const char *unit = unitOf(key)) {
            auto *unitLabel = new QLabel(QLatin1String(unit), box);
            unitLabel->setObjectName(QStringLiteral("Unit_") + QLatin1String(k.field));
            grid->addWidget(unitLabel, row, 2);
        }
        // Hidden keys keep their field and value in m_fields; only the label and field are hidden.
        if (k.hidden) {
            label->hide();
            field->hide();
        }
        ++row;
    }
    grid->setColumnStretch(1, 1);
    // The stretch row after the last entry keeps rows packed at the top.
    grid->setRowStretch(row, 1);
    return box;
}

void HostSettingsPage::build()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("HostSettingsContent"));

    QGroupBox *system = group("TeGroupBox1", 48,
                              {"PHONE_LEN", "MUSIC_SOURCE_PORT", "BILL_ONOFF", "TIS_STATU_UDP_BROADCAST",
                               "PORT_INOUT_GAIN_ONOFF", "DIRECT_TO_OPERATOR_ONOFF", "PORT_POWERSAVE_MODE",
                               "SERVICE_NUMBER"});
    QGroupBox *service = group("TeGroupBox6", 56,
                               {"START_WEEK", "END_WEEK", "START_EVENING_SRV_HOUR", "END_EVENING_SRV_HOUR",
                                "EVENING_SRV_PHONE", "IVRA_MODE", "IVR_DIAL_TIMEOUT_SER"});
    QGroupBox *digital = group("TeGroupBox4", 67,
                               {"DID_PHONE_LEN", "DID_PREFIX", "DID_OUT_BACKFIX_LEN", "DID_OUT_PHONE",
                                "PRI_OUT_USER_TYPE", "PRI_OUT_USER_CALLED_TYPE", "DIR_OUT_TRUNK"});
    QGroupBox *trunk = group("TeGroupBox7", 38,
                             {"TRUNK_RING_TIMES", "TRUNK_OUT_LEN", "TRUNK_DIAL_MODE", "TRUNK_CHECK_DIAL_TONE",
                              "DIVPHONE", "USER_LOGIN_ACD_INQUEUE_ONOFF", "VIRTUAL_DIAL_TONE_ONOFF",
                              "IS_TRUNK_COMM_GROUP_PRI", "COMM_TRUNK_GROUP"});
    QGroupBox *timeouts = group("TeGroupBox8", 34, {"RING_TIMEOUT", "DIAL_TIMEOUT", "HURRY_HOOKON_TIMEOUT"});
    QGroupBox *flash = group("TeGroupBox3", 23, {"ALU_MIN_FLASH_TIME", "ALU_MAX_FLASH_TIME", "FLASH_DIRECT_DIVERT"});
    QGroupBox *admin = group("TeGroupBox2", 27, {"USERNAME", "PASSWORD"});
    QGroupBox *music = group("TeGroupBox9", 30, {"MUSIC_RING_ONOFF", "MUSIC_RING_MIX", "BACK_MUSIC_GAIN"});

    // The caller and called type lists of the digital trunk box take their entries from the pack but
    // hold no key of the file: the two type fields are text, with the list of types as their hint.
    for (const char *name : {"TeSComboBox_PRI_UserType_Caller", "TeSComboBox_PRI_UserType_Called"}) {
        auto *types = new QComboBox(digital);
        types->setObjectName(QLatin1String(name));
        types->hide();
    }
    if (auto *mode = qobject_cast<QComboBox *>(m_fields.value(QLatin1String(HostSettingKeys::OperatorModeKey)))) {
        // The mode combo shows at least 16 characters; the full text of the selected mode is in
        // its tool tip.
        mode->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        mode->setMinimumContentsLength(16);
    }

    // Three columns: system, service and digital on the left; trunk and timeouts in the middle;
    // flash, admin and music on the right; row 3 absorbs spare height.
    auto *columns = new QGridLayout(content);
    columns->addWidget(system, 0, 0);
    columns->addWidget(service, 1, 0);
    columns->addWidget(digital, 2, 0);
    columns->addWidget(trunk, 0, 1);
    columns->addWidget(timeouts, 1, 1);
    columns->addWidget(flash, 0, 2);
    columns->addWidget(admin, 1, 2);
    columns->addWidget(music, 2, 2);
    columns->setRowStretch(3, 1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("HostSettingsScroll"));
    // A resizable widget follows the viewport width; scroll bars appear only when the page is
    // smaller than its content.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void HostSettingsPage::retitle()
{
    // Runs after a language change. Each combo is refilled with the current texts and reselected
    // with signals blocked, and each field's accessible name is taken from its label.
    for (const HostSettingKey &k : HostSettingKeys::all()) {
        QWidget *field = m_fields.value(k.name());
        if (!field)
            continue;
        if (QLabel *label = m_labels.value(k.name()))
            field->setAccessibleName(label->text());
        if (auto *combo = qobject_cast<QComboBox *>(field)) {
            const QSignalBlocker block(combo);
            combo->clear();
            combo->addItems(m_settings.choiceTexts(k.name()));
            combo->setCurrentIndex(m_settings.choice(k.name()));
        }
    }
    for (const char *key : {"PRI_OUT_USER_TYPE", "PRI_OUT_USER_CALLED_TYPE"})
        m_fields.value(QLatin1String(key))->setToolTip(m_pack.text(830));
    IVRAMode_TeSComboBoxChange();
}

void HostSettingsPage::showValue(const QString &key)
{
    // An empty key means every key that has a field.
    if (key.isEmpty()) {
        for (const HostSettingKey &k : HostSettingKeys::all())
            if (m_fields.contains(k.name()))
                showValue(k.name());
        return;
    }
    const int index = HostSettingKeys::indexOf(key);
    // Unknown keys are ignored.
    if (index < 0)
        return;
    const HostSettingKey &k = HostSettingKeys::all().at(index);
    QWidget *field = m_fields.value(k.name());
    if (auto *spin = qobject_cast<HostSpinEdit *>(field)) {
        // A held text that is no number (a damaged file) is kept for the file; the field shows 0.
        spin->showValue(m_settings.number(k.name()));
    } else if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        // Compared first because setText would move the caret to the end of the text while the
        // user is typing.
        if (edit->text() != m_settings.value(k.name())) {
            const QSignalBlocker block(edit);
            edit->setText(m_settings.value(k.name()));
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        const QSignalBlocker block(combo);
        const int selected = m_settings.choice(k.name());
        // A held choice past the entries, such as 5 with 3 items, shows no selection rather than a
        // wrong one.
        combo->setCurrentIndex(selected < combo->count() ? selected : -1);
        if (k.name() == QLatin1String(HostSettingKeys::OperatorModeKey))
            IVRAMode_TeSComboBoxChange();
    }
}

void HostSettingsPage::numberEdited(const QString &key, int value)
{
    // True means the value was accepted and nothing more is needed.
    if (m_settings.setNumber(key, value))
        return;
    const HostSettingKey &k = keyOf(key);
    // Puts the held value back before the warning, with signals blocked.
    showValue(key);
    // The field keeps the focus: the next key goes on with it, not to whatever the focus went to.
    QWidget *field = m_fields.value(key);
    // The placeholders are replaced literally: typing 250 against limits 0 to 100 names 250, 0 and
    // 100.
    m_prompter.warn(m_pack.text(kOutsideLimitsText)
                        .replace(QLatin1String("%1"), QString::number(value))
                        .replace(QLatin1String("%2"), QString::number(k.minimum))
                        .replace(QLatin1String("%3"), QString::number(k.maximum)));
    // Focus is taken back only when the field is visible.
    if (auto *spin = qobject_cast<HostSpinEdit *>(field); spin && spin->isVisible()) {
        spin->setFocus(Qt::OtherFocusReason);
        spin->selectAll();
    }
}

void HostSettingsPage::textEdited(const QString &key, const QString &text)
{
    // A refused text is put back from the settings and the caret is moved to the refused edit.
    if (m_settings.setValue(key, text))
        return;
    // The caret stays where the refused text was typed, so the next key lands where it would have.
    auto *edit = qobject_cast<QLineEdit *>(m_fields.value(key));
    const int typedAt = edit ? edit->cursorPosition() : 0;
    // Suppose the held text is "abc" and the user types x at position 2, giving "abxc" with the
    // caret at 3. Then grown is 1, so after "abc" is restored the caret goes to 2. If a deletion
    // is refused, grown is 0 and the caret stays put.
    const int grown = std::max(0, int(text.size() - m_settings.value(key).size()));
    showValue(key);
    if (edit)
        edit->setCursorPosition(std::max(0, typedAt - grown));
    m_prompter.refuseWhileTyping(m_pack.text(kValueRefusedText));
}

void HostSettingsPage::choicePicked(const QString &key, int index)
{
    // A refused pick puts the held selection back.
    if (!m_settings.setChoice(key, index))
        showValue(key);
}

// Called after a language change and whenever the operator mode value is shown.
void HostSettingsPage::IVRAMode_TeSComboBoxChange()
{
    // The field is narrow: its hint shows the whole text of the selected mode.
    if (QWidget *mode = m_fields.value(QLatin1String(HostSettingKeys::OperatorModeKey)))
        mode->setToolTip(m_settings.operatorModeHint());
}

} // namespace taroba
