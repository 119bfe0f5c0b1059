// Checks the three shipped language packs against each other and against the program: every text
// the program names exists, texts that code compares or binds by wording agree, lists whose entries
// are found by their text have no twins, and format texts carry the placeholders the code fills.

#include "support/RecordingPrompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/ports/PortNameTables.h"
#include "core/tables/ports/PortTable.h"
#include "support/RequiredTextNumbers.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <vector>

using taroba::TLanguage_Pack;

namespace {

struct ShippedPack {
    int languageId;
    const char *name;
    const char *codePage; // the 8-bit code page its texts must fit; nullptr: plain ASCII
};
const ShippedPack Packs[] = {
    {0, "Simplified Chinese", "GBK"},
    {1, "English", nullptr},
    {2, "Traditional Chinese", "Big5"},
};
constexpr int PackCount = 3;

// A list entry is a pack text (number) or a text that is the same in every language.
struct Entry {
    int number;
    const char *literal = nullptr;
    Entry(int n) : number(n) {}
    Entry(const char *text) : number(-1), literal(text) {}
};
using Entries = std::vector<Entry>;

// Headers of the 34 port grid columns, in column order.
const Entries PortColumnHeaders = {139, 140, 141, 758, 822, 759, 142, 143, 144, 145, 146, 147,
                                   148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159,
                                   160, 161, "Terminal", 162, 762, 763, 815, 819, 820, 837};

// Title key of every port field id, and the column the field must end up in: the program fixes
// some columns, the others follow from the titles, which must put each field under the header
// that means it.
struct PortField {
    int id;
    int titleKey;
    int column; // -1: the field has no column
};
const PortField PortFields[] = {
    {1, 301, 0},   {2, 303, 2},   {3, 304, 7},   {4, 302, 1},   {5, 305, -1},  {6, 306, 8},
    {8, 307, 15},  {9, 308, 6},   {10, 309, 26}, {11, 310, 20}, {13, 311, 9},  {14, 312, 10},
    {15, 313, 13}, {17, 314, 14}, {18, 315, 17}, {19, 316, 21}, {20, 317, 16}, {21, 318, 22},
    {22, 319, 18}, {23, 320, 11}, {24, 321, 19}, {25, 322, 23}, {26, 815, 30}, {28, 323, 24},
    {29, 324, 25}, {30, 325, 12}, {35, 326, 27}, {36, 758, 3},  {37, 759, 5},  {38, 762, 28},
    {39, 763, 29}, {40, 819, 31}, {41, 820, 32}, {42, 822, 4},  {43, 837, 33},
};

// Titles a row of an ordinary type puts back on the columns that other types rename.
const std::pair<int, int> RestoredTitles[] = { // field id, title key
    {14, 407}, {13, 408}, {15, 409}, {36, 758}, {37, 759}, {6, 144}, {23, 147},
};

// A field shown as a pack text and stored as a code: the editor offers `editor`; every key of one
// code group names the same code and so must read the same; defaults must be editor entries.
struct CodedField {
    const char *name;
    std::vector<int> editor;
    std::vector<std::vector<int>> codes;
    std::vector<int> defaults;
};
const CodedField CodedFields[] = {
    {"port id 11", {411, 412, 865}, {{440, 450}, {451}, {865}}, {531, 537, 542, 545, 546, 547}},
    {"port id 13 call mode", {163, 164, 165, 166, 167, 168, 757, 780}, {}, {527, 533}},
    {"port id 13 trunk direction", {171, 172, 173, 174, 774}, {}, {540, 543}},
    {"port id 17", {413, 414}, {{442, 452}, {453}}, {538, 454}},
    {"port id 20", {415, 416}, {{438, 455}, {456}}, {528, 534}},
    {"port id 22", {169, 170}, {}, {541, 544, 457}},
    {"port id 23", {417, 418, 419}, {{508, 516}, {509, 517}, {510, 518}}, {529, 535}},
    {"port id 23 RADIOM", {832, 833, 834, 835}, {{832}, {833}, {834}, {835}}, {}},
    {"port id 24", {420, 421}, {{444, 458}, {459}}, {530, 536}},
    {"port id 25", {422, 423}, {{446, 460}, {461}}, {532, 539, 462}},
    {"port id 26", {813, 814}, {{814}, {813}}, {}},
    {"port id 30", {424, 425, 426}, {{519, 522}, {520, 523}, {521, 524}}, {480}},
    {"port id 35", {427, 428}, {{448, 526}, {525}}, {467, 481, 178}},
    {"port ids 41 42", {427, 428}, {{449, 525}, {526}}, {448}},
    {"port id 43", {411, 412}, {{440, 450}, {451}}, {445}},
    {"port type", {130, 131, 132, 133, 134, 135, 136, 137, 138, 783, 784, 785, 823, 824, 825, 826},
     {{130, 474}}, {}},
    {"service class flag", {572, 573}, {{498, 502, 572}, {499, 573}}, {}},
    {"service item flag", {574, 575}, {{465, 500, 574}, {466, 575}}, {}},
};

// Titles of one grid column that different steps set; they must agree.
const std::vector<int> SameTexts[] = {
    {485, 655}, {486, 656}, {495, 660}, {496, 661}, {497, 662},
};

// Lists whose entries are looked up by text (or would be indistinguishable to the user).
struct NamedList {
    const char *name;
    Entries entries;
};
const NamedList DistinctLists[] = {
    {"port types", {130, 131, 132, "DTMF", 133, 134, 135, "GSM1", 136, 137, 138, 783, 784, 785, 823,
                    824, 825, 826}},
    {"type filter", {401, 402, 131, 132, "DTMF", 133, 134, 135, "GSM1", 136, 137, 138, 783, 784, 785,
                     823, 824, 825, 826}},
    {"port column headers", PortColumnHeaders},
    {"call modes", {163, 164, 165, 166, 167, 168, 757, 780}},
    {"trunk directions", {171, 172, 173, "DID", "ACD", 174, "DDID", "VPN", 774}},
    {"DSL types", {175, 176}},
    {"RADIOB send modes", {792, 793, 794, 795, 796, 797, "8-VPN", 798}},
    {"RADIOM send modes", {788, 789, 790, 791}},
    {"RADIOM service types", {808, 809, 810, 811}},
    {"clock modes", {828, 829}},
    {"force insert", {764, 765, 766, 767}},
    {"force break", {768, 769, 770, 771}},
    {"prefix code kinds", {336, 337, 338}},
    {"port id 11 third choice", {441, 865}},
    {"languages", {116, 117, 807}},
    {"time-switch titles", {840, 841, 842, 843, 844, 845, 846}},
    {"operator modes", {203, 204, 205, 206}},
    {"dial 0 choices", {816, 817, 818}},
    {"caller number types", {207, 208, 209, 210, 211}},
    {"called number types", {214, 215, 216, 217, 218}},
    {"power saving", {201, 202}},
    {"trunk dial mode", {183, 184}},
    {"flash transfer", {177, 178}},
    {"ring-back music", {179, 180}},
    {"ring-back mix", {181, 182}},
    {"dial tone check", {185, 186}},
    {"ACD binding", {187, 188}},
    {"second dial tone", {189, 190}},
    {"common hunt group first", {191, 192}},
    {"billing", {193, 194}},
    {"status broadcast", {195, 196}},
    {"port gain", {197, 198}},
    {"direct trunk", {212, 213}},
};

// A field stored as a code: each entry the editor offers, put into a port of the given type, must
// come back as the same text after the port table is written and read again.
struct StoredChoice {
    const char *name;
    int type;
    int id;
    Entries entries;
};
const StoredChoice StoredChoices[] = {
    {"id 6 RADIOM service type", 13, 6, {808, 809, 810, 811}},
    {"id 11", 1, 11, {411, 412, 865}},
    {"id 13 call mode", 1, 13, {163, 164, 165, 166, 167, 168, 757, 780}},
    {"id 13 trunk direction", 9, 13, {171, 172, 173, "DID", "ACD", 174, "DDID", "VPN", 774}},
    {"id 13 DSL type", 8, 13, {175, 176}},
    {"id 13 RADIOB send mode", 12, 13, {792, 793, 794, 795, 796, 797, "8-VPN", 798}},
    {"id 13 RADIOM send mode", 13, 13, {788, 789, 790, 791}},
    {"id 13 clock mode", 15, 13, {828, 829}},
    {"id 17", 4, 17, {413, 414}},
    {"id 20", 1, 20, {415, 416}},
    {"id 22", 5, 22, {169, 170}},
    {"id 23", 1, 23, {417, 418, 419}},
    {"id 23 RADIOM", 13, 23, {832, 833, 834, 835}},
    {"id 24", 1, 24, {420, 421}},
    {"id 25", 1, 25, {422, 423}},
    {"id 26", 1, 26, {813, 814}},
    {"id 30", 1, 30, {424, 425, 426}},
    {"id 35", 1, 35, {427, 428}},
    {"id 38", 1, 38, {764, 765, 766, 767}},
    {"id 39", 1, 39, {768, 769, 770, 771}},
    {"id 41", 1, 41, {427, 428}},
    {"id 42", 13, 42, {427, 428}},
    {"id 43", 1, 43, {411, 412}},
};

// Texts the code fills with arguments, and the placeholders each must hold, in order.
const std::pair<int, const char *> FormatTexts[] = {
    {436, "%s"}, {473, "%s"}, {484, "%s"}, {492, "%s"}, {493, "%s"}, {494, "%s"},
    {550, "%s"}, {553, "%s"}, {556, "%s"}, {559, "%s"}, {562, "%s"}, {564, "%s%s"},
    {565, "%s"}, {585, "%s"}, {586, "%s%s"}, {753, "%s"}, {779, "%s"},
};

// Texts that continue other text directly and so begin with blanks.
const std::pair<int, int> LeadingBlanks[] = { // number, blanks
    {852, 4}, {854, 4}, {563, 1}, {617, 1}, {576, 3}, {582, 3},
};

// Dialog filters: description "|" pattern; the pattern is what the dialog matches files by.
const std::pair<int, const char *> DialogFilters[] = {
    {112, "*.tzip"}, {113, "*.tzip"}, {114, "*.pcm"},
};

QString entryText(const TLanguage_Pack &pack, const Entry &e)
{
    return e.literal ? QString::fromUtf8(e.literal) : pack.text(e.number);
}

QString entryName(const Entry &e)
{
    return e.literal ? QStringLiteral("\"%1\"").arg(QString::fromUtf8(e.literal))
                     : QStringLiteral("str_%1").arg(e.number);
}

} // namespace

class TstLangPacks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fileFormat_data() { addPackRows(); }
    void fileFormat();
    void everyNamedTextExists_data() { addPackRows(); }
    void everyNamedTextExists();
    void everyTextTheCodeUsesExists_data() { addPackRows(); }
    void everyTextTheCodeUsesExists();
    void simplifiedKeepsDesignWording();
    void textsFitCodePage_data() { addPackRows(); }
    void textsFitCodePage();

    void portFieldsBindToTheirColumns_data() { addPackRows(); }
    void portFieldsBindToTheirColumns();
    void portTableBindsAsIntended_data() { addPackRows(); }
    void portTableBindsAsIntended();
    void portTitlesAreCsvSafe_data() { addPackRows(); }
    void portTitlesAreCsvSafe();
    void codedFieldsAgree_data();
    void codedFieldsAgree();
    void choicesSurviveSaveAndLoad_data();
    void choicesSurviveSaveAndLoad();
    void sameTexts_data();
    void sameTexts();
    void listEntriesDiffer_data();
    void listEntriesDiffer();

    void formatPlaceholders_data() { addPackRows(); }
    void formatPlaceholders();
    void leadingBlanksSurvive_data() { addPackRows(); }
    void leadingBlanksSurvive();
    void dialogFilters_data() { addPackRows(); }
    void dialogFilters();

private:
    void addPackRows();
    const TLanguage_Pack &pack() const;
    int packIndex() const;

    TLanguage_Pack m_packs[PackCount];
    QByteArray m_raw[PackCount];
    QMap<int, QStringList> m_codeUses; // text number -> places in src that ask for it
    int m_scannedFiles = 0;
};

void TstLangPacks::addPackRows()
{
    QTest::addColumn<int>("packIndex");
    for (int i = 0; i < PackCount; ++i)
        QTest::newRow(Packs[i].name) << i;
}

int TstLangPacks::packIndex() const
{
    return *static_cast<int *>(QTest::qData("packIndex", qMetaTypeId<int>()));
}

const TLanguage_Pack &TstLangPacks::pack() const
{
    return m_packs[packIndex()];
}

void TstLangPacks::initTestCase()
{
    const QString folder = QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/");
    for (int i = 0; i < PackCount; ++i) {
        // The file name comes from the program, so a pack shipped under another name fails here.
        const QString path = folder + TLanguage_Pack::packFileName(Packs[i].languageId);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        m_raw[i] = file.readAll();
        m_packs[i].LoadLanguagePack(path);
    }

    // The code asks the pack for text N as text(N), str(N) or TextNo(N).
    const QRegularExpression use(QStringLiteral(R"(\b(?:text|str|TextNo)\((\d+)\))"));
    const QString src = QStringLiteral(TAROBA_SOURCE_DIR "/src");
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        ++m_scannedFiles;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int l = 0; l < lines.size(); ++l) {
            auto m = use.globalMatch(lines[l]);
            while (m.hasNext()) {
                const int n = m.next().captured(1).toInt();
                m_codeUses[n] << QStringLiteral("%1:%2").arg(it.filePath().mid(src.size() + 1)).arg(l + 1);
            }
        }
    }
}

void TstLangPacks::fileFormat()
{
    const QByteArray raw = m_raw[packIndex()];
    QVERIFY2(!raw.startsWith("\xEF\xBB\xBF"), "UTF-8 without byte-order mark");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(raw);
    QVERIFY2(!utf8.hasError(), "valid UTF-8");

    QVERIFY2(text.endsWith(QLatin1String("\r\n")), "the last line ends with CR LF too");
    QStringList lines = text.split(QLatin1String("\r\n"));
    lines.removeLast();
    QCOMPARE(lines.value(0), QStringLiteral("[Public]"));

    const QRegularExpression entry(QStringLiteral(R"(^str_(0|[1-9][0-9]*)=(.*)$)"));
    QSet<int> seen;
    for (int l = 1; l < lines.size(); ++l) {
        const QString &line = lines[l];
        const QByteArray where = QStringLiteral("line %1: %2").arg(l + 1).arg(line).toUtf8();
        QVERIFY2(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')), where);
        const auto m = entry.match(line);
        QVERIFY2(m.hasMatch(), where);
        const int n = m.captured(1).toInt();
        // Every text of the file reaches the program, within the table or past it.
        QVERIFY2(pack().text(n) != TLanguage_Pack::NullText && !seen.contains(n), where);
        seen.insert(n);
        // The reader trims values and strips one pair of enclosing quotes.
        const QString value = m.captured(2);
        QVERIFY2(!value.isEmpty() && value == value.trimmed(), where);
        const bool quoted = value.size() >= 2 && value.front() == value.back()
                            && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''));
        QVERIFY2(!quoted, where);
    }
}

void TstLangPacks::everyNamedTextExists()
{
    QStringList missing;
    for (const int n : taroba_test::RequiredTextNumbers) {
        if (pack().text(n) == TLanguage_Pack::NullText || pack().text(n).trimmed().isEmpty())
            missing << QString::number(n);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no text for ") + missing.join(QLatin1Char(' '))));
}

void TstLangPacks::everyTextTheCodeUsesExists()
{
    QVERIFY2(m_scannedFiles > 0, "the source tree was not found");
    QStringList missing;
    for (auto it = m_codeUses.cbegin(); it != m_codeUses.cend(); ++it) {
        if (pack().text(it.key()) == TLanguage_Pack::NullText)
            missing << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value().join(QLatin1String(", ")));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no text for ") + missing.join(QLatin1String("; "))));
}

void TstLangPacks::simplifiedKeepsDesignWording()
{
    QStringList differing;
    for (const auto &design : taroba_test::DesignTexts) {
        const QString expected = QString::fromUtf8(design.text);
        if (m_packs[0].text(design.number) != expected)
            differing << QStringLiteral("str_%1 \"%2\" instead of \"%3\"")
                             .arg(design.number).arg(m_packs[0].text(design.number), expected);
    }
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1String("; "))));
}

void TstLangPacks::textsFitCodePage()
{
    // Texts end up in files written in the 8-bit code page, and the English pack must not carry
    // untranslated Chinese.
    const char *codePage = Packs[packIndex()].codePage;
    QStringList bad;
    for (const int n : taroba_test::RequiredTextNumbers) {
        const QString text = pack().text(n);
        bool fits = true;
        if (codePage) {
            QStringEncoder encoder(codePage, QStringEncoder::Flag::Stateless);
            QVERIFY(encoder.isValid());
            const QByteArray bytes = encoder(text);
            fits = !encoder.hasError();
        } else {
            for (const QChar c : text)
                fits = fits && c.unicode() < 0x80;
        }
        if (!fits)
            bad << QStringLiteral("str_%1 %2").arg(n).arg(text);
    }
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1String("; "))));
}

void TstLangPacks::portFieldsBindToTheirColumns()
{
    // Set-up binds each field id to the first column whose header equals the field's title.
    QStringList headers;
    for (const Entry &e : PortColumnHeaders)
        headers << entryText(pack(), e);
    QCOMPARE(headers.size(), 34);

    QMap<int, int> columnOf;
    for (const PortField &f : PortFields) {
        const int bound = static_cast<int>(headers.indexOf(pack().text(f.titleKey)));
        QVERIFY2(bound == f.column,
                 qPrintable(QStringLiteral("field %1 (str_%2 \"%3\") binds to column %4, belongs in %5")
                                .arg(f.id).arg(f.titleKey).arg(pack().text(f.titleKey)).arg(bound).arg(f.column)));
        columnOf[f.id] = bound;
    }
    // Every column but 0 and 1 carries exactly one field.
    QSet<int> used;
    for (const int c : columnOf)
        if (c >= 0)
            used.insert(c);
    QCOMPARE(used.size(), 34);

    // A row of an ordinary type puts back the set-up header on the columns other types rename.
    for (const auto &[id, key] : RestoredTitles) {
        QVERIFY2(pack().text(key) == headers[columnOf[id]],
                 qPrintable(QStringLiteral("str_%1 does not restore the header of field %2").arg(key).arg(id)));
    }
}

void TstLangPacks::portTableBindsAsIntended()
{
    // The same binding, made by the port table itself from the name tables it fills.
    taroba::PortNameTables names;
    names.FillNameTables(pack());
    names.FillValueLists(pack());
    taroba::RecordingPrompter prompter;
    taroba::PortTable table(pack(), names, prompter);
    table.TPinit_ButtonClick();

    QCOMPARE(names.columnTitles.size(), int(PortColumnHeaders.size()));
    for (int c = 0; c < names.columnTitles.size(); ++c)
        QCOMPARE(names.columnTitles[c], entryText(pack(), PortColumnHeaders[c]));
    QVERIFY2(table.bindingProblems().isEmpty(), "the port table reports fields bound to the wrong column");
    for (const PortField &f : PortFields)
        QCOMPARE(table.columnOf(f.id), f.column);
}

void TstLangPacks::portTitlesAreCsvSafe()
{
    // Field and time-switch titles head columns of files written without quoting.
    std::vector<int> keys = {840, 841, 842, 843, 844, 845, 846};
    for (const PortField &f : PortFields)
        keys.push_back(f.titleKey);
    for (const int key : keys) {
        QVERIFY2(!pack().text(key).contains(QLatin1Char(',')),
                 qPrintable(QStringLiteral("str_%1 holds a comma").arg(key)));
    }
}

void TstLangPacks::codedFieldsAgree_data()
{
    QTest::addColumn<int>("packIndex");
    QTest::addColumn<int>("field");
    for (int i = 0; i < PackCount; ++i)
        for (int f = 0; f < int(std::size(CodedFields)); ++f)
            QTest::addRow("%s: %s", Packs[i].name, CodedFields[f].name) << i << f;
}

void TstLangPacks::codedFieldsAgree()
{
    QFETCH(int, field);
    const CodedField &f = CodedFields[field];
    QStringList editor;
    for (const int n : f.editor) {
        QVERIFY2(!editor.contains(pack().text(n)), qPrintable(QStringLiteral("editor entry str_%1 repeats").arg(n)));
        editor << pack().text(n);
    }
    QStringList codeTexts;
    for (const auto &group : f.codes) {
        const QString text = pack().text(group.front());
        for (const int n : group) {
            QVERIFY2(pack().text(n) == text,
                     qPrintable(QStringLiteral("str_%1 and str_%2 name one code").arg(group.front()).arg(n)));
        }
        QVERIFY2(editor.contains(text), qPrintable(QStringLiteral("str_%1 is no editor entry").arg(group.front())));
        QVERIFY2(!codeTexts.contains(text), qPrintable(QStringLiteral("str_%1 names two codes").arg(group.front())));
        codeTexts << text;
    }
    for (const int n : f.defaults)
        QVERIFY2(editor.contains(pack().text(n)), qPrintable(QStringLiteral("default str_%1 is no editor entry").arg(n)));
}

void TstLangPacks::choicesSurviveSaveAndLoad_data()
{
    QTest::addColumn<int>("packIndex");
    QTest::addColumn<int>("choice");
    for (int i = 0; i < PackCount; ++i)
        for (int c = 0; c < int(std::size(StoredChoices)); ++c)
            QTest::addRow("%s: %s", Packs[i].name, StoredChoices[c].name) << i << c;
}

void TstLangPacks::choicesSurviveSaveAndLoad()
{
    QFETCH(int, choice);
    const StoredChoice &c = StoredChoices[choice];
    taroba::PortNameTables names;
    names.FillNameTables(pack());
    names.FillValueLists(pack());
    taroba::RecordingPrompter prompter;
    taroba::PortTable written(pack(), names, prompter);
    written.TPinit_ButtonClick();
    const QString typeName = names.typeNames.value(c.type);
    const int column = written.columnOf(c.id);
    QVERIFY(column >= 2);

    // One port per entry; extensions and trunks need a number to be written at all.
    for (int i = 0; i < int(c.entries.size()); ++i) {
        const int port = i + 1;
        written.grid().setCell(port, 1, typeName);
        written.AdvStringGrid1ComboChange(port, typeName);
        QVERIFY(!written.isLocked(port, column));
        written.grid().setCell(port, 2, QStringLiteral("8%1").arg(port, 3, 10, QLatin1Char('0')));
        written.grid().setCell(port, column, entryText(pack(), c.entries[i]));
    }
    QBuffer file;
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(written.writePortTable(file));
    file.close();

    taroba::PortTable loaded(pack(), names, prompter);
    loaded.TPinit_ButtonClick();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(loaded.LoadPortTable(file, QStringLiteral("TP.csv")));
    QCOMPARE(prompter.texts(), QStringList());
    for (int i = 0; i < int(c.entries.size()); ++i)
        QCOMPARE(loaded.grid().cell(i + 1, column), entryText(pack(), c.entries[i]));
}

void TstLangPacks::sameTexts_data()
{
    QTest::addColumn<int>("packIndex");
    QTest::addColumn<int>("group");
    for (int i = 0; i < PackCount; ++i)
        for (int g = 0; g < int(std::size(SameTexts)); ++g)
            QTest::addRow("%s: str_%d", Packs[i].name, SameTexts[g].front()) << i << g;
}

void TstLangPacks::sameTexts()
{
    QFETCH(int, group);
    const std::vector<int> &numbers = SameTexts[group];
    for (const int n : numbers)
        QCOMPARE(pack().text(n), pack().text(numbers.front()));
}

void TstLangPacks::listEntriesDiffer_data()
{
    QTest::addColumn<int>("packIndex");
    QTest::addColumn<int>("list");
    for (int i = 0; i < PackCount; ++i)
        for (int l = 0; l < int(std::size(DistinctLists)); ++l)
            QTest::addRow("%s: %s", Packs[i].name, DistinctLists[l].name) << i << l;
}

void TstLangPacks::listEntriesDiffer()
{
    QFETCH(int, list);
    QMap<QString, QString> seen; // text -> entry
    for (const Entry &e : DistinctLists[list].entries) {
        const QString text = entryText(pack(), e);
        QVERIFY2(!seen.contains(text),
                 qPrintable(QStringLiteral("%1 and %2 both read \"%3\"").arg(seen.value(text), entryName(e), text)));
        seen.insert(text, entryName(e));
    }
}

void TstLangPacks::formatPlaceholders()
{
    const QRegularExpression conversion(QStringLiteral(R"(%[-+ #0-9.]*[sdiuxXfc])"));
    QMap<int, QString> expected;
    for (const auto &[n, placeholders] : FormatTexts)
        expected[n] = QString::fromLatin1(placeholders);
    for (const int n : taroba_test::RequiredTextNumbers) {
        QString found;
        auto it = conversion.globalMatch(pack().text(n));
        while (it.hasNext())
            found += it.next().captured();
        QVERIFY2(found == expected.value(n),
                 qPrintable(QStringLiteral("str_%1 \"%2\" holds \"%3\", the code fills \"%4\"")
                                .arg(n).arg(pack().text(n), found, expected.value(n))));
    }
}

void TstLangPacks::leadingBlanksSurvive()
{
    for (const auto &[n, blanks] : LeadingBlanks) {
        const QString text = pack().text(n);
        QVERIFY2(text.size() > blanks && text.left(blanks).trimmed().isEmpty() && !text.at(blanks).isSpace(),
                 qPrintable(QStringLiteral("str_%1 \"%2\" should begin with %3 blanks").arg(n).arg(text).arg(blanks)));
    }
    // A bar that protects blanks is gone after loading; one left over shows in the interface.
    for (const int n : taroba_test::RequiredTextNumbers)
        QVERIFY2(!pack().text(n).startsWith(QLatin1Char('|')), qPrintable(QStringLiteral("str_%1").arg(n)));
}

void TstLangPacks::dialogFilters()
{
    for (const auto &[n, pattern] : DialogFilters) {
        const QStringList parts = pack().text(n).split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 2);
        QVERIFY(!parts[0].isEmpty());
        QCOMPARE(parts[1], QString::fromLatin1(pattern));
    }
}

QTEST_GUILESS_MAIN(TstLangPacks)
#include "tst_langpacks.moc"
