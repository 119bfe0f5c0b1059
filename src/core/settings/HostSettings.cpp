#include "core/settings/HostSettings.h"

#include "core/base/AtomicSave.h"
#include "core/base/ProfileIni.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/settings/HostSettingList.h"
#include "core/tables/grid/StringGrid.h"

#include <QFile>
#include <QRegularExpression>

namespace taroba {

namespace {

// Texts of the pack used here.
constexpr int kNotBooleanText = 930;
constexpr int kCannotReadText = 931;

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A whole decimal number with an optional sign; false for anything else, the empty text included.
bool readWhole(const QString &text, qint64 *value)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size())
        return false;
    qint64 n = 0;
    for (; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i]))
            return false;
        n = n * 10 + (text[i].unicode() - '0');
        if (n > 0x7fffffffLL + 1)
            return false;
    }
    n = negative ? -n : n;
    if (n > 0x7fffffffLL || n < -0x7fffffffLL - 1)
        return false;
    *value = n;
    return true;
}

// A whole number as the integer keys are read: decimal, or hexadecimal after "0x".
bool readInteger(const QString &text, qint64 *value)
{
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = text.mid(2);
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        bool ok = false;
        const quint32 n = digits.toUInt(&ok, 16);
        if (!ok || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
            return false;
        *value = static_cast<qint32>(n);
        return true;
    }
    return readWhole(text, value);
}

// A flag value: a number (0 is off, any other on) or "true"/"false" in any letter case.
bool readFlag(const QString &text, int *choice)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (number.match(t).hasMatch()) {
        *choice = t.toDouble() == 0.0 ? 0 : 1;
        return true;
    }
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *choice = 1;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *choice = 0;
        return true;
    }
    return false;
}

} // namespace

HostSettings::HostSettings(const TLanguage_Pack &pack, Prompter &prompter, const QString &adminPasswordDefault,
                           QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_adminPasswordDefault(adminPasswordDefault)
{
    connect(this, &HostSettings::valueChanged, this, [this] { m_modified = true; });
    m_values.resize(HostSettingKeys::all().size());
    m_lists.resize(m_values.size());
    reset();
}

int HostSettings::find(const QString &key) const
{
    return HostSettingKeys::indexOf(key);
}

QString HostSettings::defaultOf(int index) const
{
    const HostSettingKey &k = HostSettingKeys::all().at(index);
    if (qstrcmp(k.key, HostSettingKeys::PasswordKey) == 0)
        return m_adminPasswordDefault;
    return QString::fromLatin1(k.defaultValue);
}

void HostSettings::store(int index, const Value &value)
{
    Value &held = m_values[index];
    if (held.text == value.text && held.choice == value.choice && held.kept == value.kept
        && held.keptText == value.keptText)
        return;
    held = value;
    Q_EMIT valueChanged(HostSettingKeys::all().at(index).name());
}

void HostSettings::reset()
{
    m_raw.clear();
    for (int i = 0; i < m_values.size(); ++i) {
        // A missing key reads as its default; the defaults are always readable.
        readInto(i, defaultOf(i), 0, QString());
    }
}

void HostSettings::retitle()
{
    // The grids that hold list keys (the VPN prefixes) are titled with the settings.
    for (HostSettingList *list : m_lists)
        if (list)
            list->retitle();
    Q_EMIT retitled();
}

bool HostSettings::readInto(int index, const QString &text, int line, const QString &path)
{
    const HostSettingKey &k = HostSettingKeys::all().at(index);
    Value v;
    switch (k.kind) {
    case HostValueKind::Number:
    case HostValueKind::Text:
    case HostValueKind::VpnList:
    case HostValueKind::RouteClassList:
        v.text = text;
        // Bytes the code page cannot read would come back as other bytes: the line of the file
        // stays as it is until the value is edited.
        v.kept = line > 0 && text.contains(QChar::ReplacementCharacter);
        if (HostSettingList *list = m_lists.at(index)) {
            // The grid holds the value from here on; it reports what it cannot write back.
            v.kept = false;
            store(index, v);
            list->setFromSettingText(text);
            return true;
        }
        break;
    case HostValueKind::Flag:
        if (!readFlag(text, &v.choice)) {
            // The conversion error names the value; where it stands is added so that the file can be mended.
            m_prompter.error(m_pack.text(kNotBooleanText)
                                 .replace(QLatin1String("%1"), text)
                                 .replace(QLatin1String("%2"), k.name())
                                 .replace(QLatin1String("%3"), QString::fromLatin1(k.section))
                                 .replace(QLatin1String("%4"), QString::number(line))
                                 .replace(QLatin1String("%5"), path));
            return false;
        }
        break;
    case HostValueKind::Choice:
    case HostValueKind::IntegerChoice: {
        qint64 n = 0;
        const bool ok = k.kind == HostValueKind::Choice ? readWhole(text.trimmed(), &n) : readInteger(text, &n);
        v.choice = ok ? static_cast<int>(n) : 0;
        break;
    }
    }
    if (k.isChoice() && (v.choice < 0 || v.choice >= k.choiceCount)) {
        // No entry is selected. The value is kept as it was read, so that a save does not turn a
        // setting this program does not know into "-1"; picking an entry replaces it.
        v.choice = -1;
        v.kept = true;
        v.keptText = text;
    }
    store(index, v);
    return true;
}

bool HostSettings::LoadHostSettings(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompter.error(m_pack.text(kCannotReadText).replace(QLatin1String("%1"), path).replace(QLatin1String("%2"),
                                                                                                file.errorString()));
        return false;
    }
    return load(file, path);
}

bool HostSettings::load(QIODevice &device, const QString &path)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        m_prompter.error(m_pack.text(kCannotReadText).replace(QLatin1String("%1"), path).replace(QLatin1String("%2"),
                                                                                                device.errorString()));
        return false;
    }
    const QByteArray bytes = device.readAll();
    ProfileIni ini;
    ini.setBytes(bytes);
    m_raw = ini.lineBodies();

    const QList<HostSettingKey> &keys = HostSettingKeys::all();
    for (int index : HostSettingKeys::readOrder()) {
        const HostSettingKey &k = keys.at(index);
        const QString section = QString::fromLatin1(k.section);
        const QString key = k.name();
        const int line = ini.lineOf(section, key);
        const QString text = line > 0 ? ini.readString(section, key) : defaultOf(index);
        if (!readInto(index, text, line, path))
            return false;
    }
    return true;
}

QString HostSettings::savedText(int index) const
{
    const HostSettingKey &k = HostSettingKeys::all().at(index);
    const Value &v = m_values.at(index);
    if (k.hidden)
        return QStringLiteral("0");
    if (const HostSettingList *list = m_lists.at(index))
        return list->settingText();
    if (!k.isChoice())
        return v.text;
    if (v.choice < 0 && v.kept)
        return v.keptText;
    return QString::number(v.choice);
}

QByteArray HostSettings::saveBytes() const
{
    QByteArray text;
    for (const QByteArray &line : m_raw)
        text += line + kLineEnd;
    ProfileIni ini;
    ini.setBytes(text);
    const QList<HostSettingKey> &keys = HostSettingKeys::all();
    for (int i = 0; i < keys.size(); ++i) {
        if (!keys.at(i).isChoice() && m_values.at(i).kept && !m_lists.at(i))
            continue; // the raw text holds it byte for byte
        ini.writeString(QString::fromLatin1(keys.at(i).section), keys.at(i).name(), savedText(i));
    }
    return ini.bytes();
}

QString HostSettings::saveProblem() const
{
    for (const HostSettingList *list : m_lists)
        if (list)
            if (const QString why = list->settingProblem(); !why.isEmpty())
                return why;
    // The settings file refuses a line break; a value holding one would be lost without a word.
    const QList<HostSettingKey> &keys = HostSettingKeys::all();
    for (int i = 0; i < keys.size(); ++i)
        if (const QString text = savedText(i); text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
            return QStringLiteral("%1: a line break cannot be stored in %2").arg(keys.at(i).name(), QStringLiteral("sys.cfg"));
    return {};
}

bool HostSettings::save(QIODevice &device, QString *error) const
{
    // A list value that the file cannot hold stops the save: writing the old text instead would
    // drop the user's edits without a word.
    if (const QString why = saveProblem(); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    const QByteArray bytes = saveBytes();
    if (device.write(bytes) != bytes.size()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    return true;
}

namespace {
struct HostSnapshot : LibraryTable::Snapshot {
    QList<QList<QStringList>> listRows;
};
} // namespace

std::unique_ptr<LibraryTable::Snapshot> HostSettings::snapshot()
{
    auto s = std::make_unique<HostSnapshot>();
    s->file = saveBytes();
    s->hasFile = true;
    for (HostSettingList *list : m_lists)
        if (list)
            s->listRows << list->grid().allRows();
    return s;
}

void HostSettings::restore(const Snapshot &snapshot)
{
    LibraryTable::restore(snapshot);
    const auto *s = dynamic_cast<const HostSnapshot *>(&snapshot);
    if (!s)
        return;
    // A value the file cannot take does not come back through the text: the rows are put back.
    int i = 0;
    for (HostSettingList *list : m_lists) {
        if (!list || i >= s->listRows.size())
            continue;
        QList<QStringList> rows = s->listRows.at(i++);
        if (!rows.isEmpty())
            rows[0] = list->grid().titles();
        list->grid().setAllRows(std::move(rows));
    }
}

void HostSettings::attachList(const QString &key, HostSettingList *list)
{
    const int i = find(key);
    if (i < 0)
        return;
    m_lists[i] = list;
    if (!list)
        return;
    list->setFromSettingText(m_values.at(i).text);
    // An edit of the grid is an edit of the settings.
    auto changed = [this] { m_modified = true; };
    connect(&list->grid(), &QAbstractItemModel::dataChanged, this, changed);
    connect(&list->grid(), &QAbstractItemModel::modelReset, this, changed);
}

bool HostSettings::SaveHostSettings(const QString &path, QString *error) const
{
    return saveAtomically(
        path, [this](QIODevice &device, QString *why) { return save(device, why); }, error);
}

QStringList HostSettings::rawText() const
{
    QStringList out;
    for (const QByteArray &line : m_raw)
        out << TextCodec::ansi().toUnicode(line);
    return out;
}

QString HostSettings::value(const QString &key) const
{
    const int i = find(key);
    return i < 0 ? QString() : savedText(i);
}

bool HostSettings::fitsFile(const QString &text)
{
    // A value is one line of the file, read back trimmed to 2047 characters, in the code page.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0)))
        return false;
    bool ok = false;
    const QByteArray bytes = TextCodec::ansi().fromUnicode(text, &ok);
    return ok && bytes.size() <= ProfileIni::MaxValueLength;
}

bool HostSettings::setValue(const QString &key, const QString &text)
{
    const int i = find(key);
    if (i < 0)
        return false;
    const HostSettingKey &k = HostSettingKeys::all().at(i);
    if (k.isChoice()) {
        qint64 n = 0;
        return readWhole(text, &n) && setChoice(key, static_cast<int>(n));
    }
    if (k.kind == HostValueKind::Number) {
        qint64 n = 0;
        return readWhole(text, &n) && setNumber(key, static_cast<int>(n));
    }
    if (!fitsFile(text))
        return false;
    Value v;
    v.text = text;
    store(i, v);
    if (HostSettingList *list = m_lists.at(i))
        list->setFromSettingText(text);
    return true;
}

int HostSettings::number(const QString &key, bool *ok) const
{
    const int i = find(key);
    qint64 n = 0;
    const bool read = i >= 0 && readWhole(m_values.at(i).text.trimmed(), &n);
    if (ok)
        *ok = read;
    return read ? static_cast<int>(n) : 0;
}

bool HostSettings::setNumber(const QString &key, int value)
{
    const int i = find(key);
    if (i < 0)
        return false;
    const HostSettingKey &k = HostSettingKeys::all().at(i);
    if (k.kind != HostValueKind::Number || (k.limited && (value < k.minimum || value > k.maximum)))
        return false;
    Value v;
    v.text = QString::number(value);
    store(i, v);
    return true;
}

int HostSettings::choice(const QString &key) const
{
    const int i = find(key);
    return i < 0 ? -1 : m_values.at(i).choice;
}

bool HostSettings::setChoice(const QString &key, int index)
{
    const int i = find(key);
    if (i < 0)
        return false;
    const HostSettingKey &k = HostSettingKeys::all().at(i);
    if (!k.isChoice() || index < 0 || index >= k.choiceCount)
        return false;
    Value v;
    v.choice = index;
    store(i, v);
    return true;
}

QStringList HostSettings::choiceTexts(const QString &key) const
{
    const int i = find(key);
    QStringList out;
    if (i < 0)
        return out;
    const HostSettingKey &k = HostSettingKeys::all().at(i);
    for (int n = 0; n < k.choiceCount; ++n)
        out << m_pack.text(k.firstChoiceText + n);
    return out;
}

QString HostSettings::operatorModeHint() const
{
    const int selected = choice(QLatin1String(HostSettingKeys::OperatorModeKey));
    const QStringList modes = choiceTexts(QLatin1String(HostSettingKeys::OperatorModeKey));
    return selected >= 0 && selected < modes.size() ? modes.at(selected) : QString();
}

} // namespace taroba
