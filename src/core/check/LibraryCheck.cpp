/*
 * Parses the bytes of a LibraryImage into a CheckInput, runs the CheckRules groups on it and
 * collects their findings. Most files are read with CsvDialect under the ANSI codec, with columns
 * found either by header field ids or by fixed position; the host-settings and script files are
 * read as "[SECTION]" / "KEY=VALUE" text. run reads the input first, builds a NumberPlan from it,
 * then wraps both in a CheckReport, so the plan must be built before any rule runs. Findings come
 * out of report.take(), are sorted, and have dial-test results appended last. readKeys and
 * repeatedLines read only port and password keys, for checking files as they lie on disk.
 */
#include "core/check/LibraryCheck.h"

#include "core/base/TextCodec.h"
#include "core/check/CheckInput.h"
#include "core/check/CheckTexts.h"
#include "core/check/LibraryImage.h"
#include "core/numbering/DialCall.h"
#include "core/numbering/NumberPlan.h"
#include "core/numbering/NumberTexts.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/i18n/TextFill.h"
#include "core/tables/grid/CellChecks.h"
#include "core/tables/grid/CsvDialect.h"
#include "core/tables/ports/PortCatalogue.h"

#include <QMap>

#include <algorithm>

namespace taroba {

namespace {

// Indices passed to image.bytes and carried as each finding's file index; they follow the
// LibraryFileSet order that LibraryImage is filled in.
enum FileIndex { TP = 0, Fun = 1, Rtn = 2, Srv = 3, OFC = 4, Sys = 5, Hivr = 6, Pwd = 7, Skip = 9 };

// A whole number, blanks around it allowed; 0 when the text is none (no table counts from 0).
int number(QStringView text)
{
    qint64 value = 0;
    // Unreadable text and values outside 0..1000000 both give 0: " 12 " gives 12, while "-3" and
    // "abc" give 0.
    if (!CellChecks::readDecimal(text.trimmed(), &value) || value < 0 || value > 1000000)
        return 0;
    return int(value);
}

// The field id of a header cell: its last three characters as a number; -1 when they are none.
int fieldId(QStringView cell)
{
    qint64 value = 0;
    // Cells longer than three characters are cut to their last three: "Port001" gives 1, "Name"
    // gives "ame" and so -1. Shorter cells are read whole, so "36" gives 36.
    const QStringView tail = cell.size() > 3 ? cell.last(3) : cell;
    return CellChecks::readDecimal(tail.trimmed(), &value) ? int(value) : -1;
}

// Column of each field id of a header line; -1 for ids the header lacks.
QHash<int, qsizetype> headerColumns(const CsvDialect::Fields &fields, qsizetype line)
{
    QHash<int, qsizetype> columns;
    for (qsizetype c = 0; c < fields.fieldCount(line); ++c) {
        const int id = fieldId(fields.field(line, c));
        // When two header cells end in the same id, the leftmost column wins.
        if (id >= 0 && !columns.contains(id))
            columns.insert(id, c);
    }
    return columns;
}

// The cell of field id on the line, blanks around it removed; empty when the header lacks the id.
QStringView cellView(const CsvDialect::Fields &fields, qsizetype line, const QHash<int, qsizetype> &columns, int id)
{
    const auto it = columns.constFind(id);
    return it == columns.cend() ? QStringView() : fields.field(line, *it).trimmed();
}

QString cellOf(const CsvDialect::Fields &fields, qsizetype line, const QHash<int, qsizetype> &columns, int id)
{
    const QStringView cell = cellView(fields, line, columns, id);
    // An empty or missing cell becomes a null QString rather than an empty view copy.
    return cell.isEmpty() ? QString() : cell.toString();
}

// With keysOnly, only the port and line of each line (what tells repeated lines).
void readPorts(const QByteArray &bytes, CheckInput &in, bool keysOnly = false)
{
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    if (fields.lineCount() == 0)
        return;
    const QHash<int, qsizetype> columns = headerColumns(fields, 0);
    for (qsizetype line = 1; line < fields.lineCount(); ++line) {
        CheckInput::Port port;
        // Stored line numbers are 1-based file lines (index + 1), as findings report them.
        port.line = int(line + 1);
        port.port = number(cellView(fields, line, columns, 1));
        // Lines whose port (field id 1) is out of range, unreadable or blank are dropped here, so
        // no rule ever sees them.
        if (!PortCatalogue::isPortRange(port.port))
            continue; // the open skips it and says so
        // In keys-only mode the remaining fields stay at their defaults, including typeIndex.
        if (keysOnly) {
            in.ports.append(port);
            continue;
        }
        port.typeIndex = PortCatalogue::typeIndexOfCode(cellOf(fields, line, columns, 4));
        port.number = cellOf(fields, line, columns, 2);
        port.serviceClass = cellOf(fields, line, columns, 6);
        port.hotLine = cellOf(fields, line, columns, 14);
        port.forward = cellOf(fields, line, columns, 15);
        port.vpnShort = cellOf(fields, line, columns, 36);
        port.mode = cellOf(fields, line, columns, 13);
        port.busy = cellOf(fields, line, columns, 23);
        port.noAnswer = cellOf(fields, line, columns, 30);
        in.ports.append(port);
    }
}

// Route and service-class files may start with a comment line; the header follows it.
qsizetype headerLine(const CsvDialect::Fields &fields)
{
    return fields.lineCount() > 0 && fields.field(0, 0).startsWith(QLatin1Char('#')) ? 1 : 0;
}

void readRoutes(const QByteArray &bytes, CheckInput &in)
{
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    const qsizetype header = headerLine(fields);
    if (header >= fields.lineCount())
        return;
    const QHash<int, qsizetype> columns = headerColumns(fields, header);
    for (qsizetype line = header + 1; line < fields.lineCount(); ++line) {
        CheckInput::Route route;
        route.line = int(line + 1);
        // row counts data lines from 1 after the header, whether or not a comment line precedes
        // it.
        route.row = int(line - header);
        route.group = cellOf(fields, line, columns, 2);
        route.groupName = cellOf(fields, line, columns, 3);
        route.pattern = cellOf(fields, line, columns, 4);
        route.target = cellOf(fields, line, columns, 5);
        route.remark = cellOf(fields, line, columns, 6);
        in.routes.append(route);
    }
}

void readServiceClasses(const QByteArray &bytes, CheckInput &in)
{
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    const qsizetype header = headerLine(fields);
    if (header >= fields.lineCount())
        return;
    const QHash<int, qsizetype> columns = headerColumns(fields, header);
    for (qsizetype line = header + 1; line < fields.lineCount(); ++line) {
        CheckInput::ServiceItem item;
        item.line = int(line + 1);
        item.serviceClass = number(cellView(fields, line, columns, 1));
        item.item = number(cellView(fields, line, columns, 5));
        item.group = cellOf(fields, line, columns, 3);
        // Only a cell that is exactly "1" after trimming counts as allowed; "01" or "yes" do not.
        item.allowed = cellView(fields, line, columns, 4) == QLatin1String("1");
        // Items outside class 1..32 or item 1..64 are dropped, and so are unreadable numbers,
        // since those read as 0.
        if (item.serviceClass < 1 || item.serviceClass > 32 || item.item < 1 || item.item > 64)
            continue; // the open skips it and says so
        in.serviceItems.append(item);
    }
}

// With keysOnly, only the entry and line of each line (what tells repeated lines).
void readPasswords(const QByteArray &bytes, CheckInput &in, bool keysOnly = false)
{
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    for (qsizetype line = 1; line < fields.lineCount(); ++line) {
        CheckInput::Password entry;
        entry.line = int(line + 1);
        entry.entry = number(fields.field(line, 0));
        // Only entries 1..2048 are kept; unreadable entry numbers read as 0 and are dropped.
        if (entry.entry < 1 || entry.entry > 2048)
            continue;
        if (keysOnly) {
            in.passwords.append(entry);
            continue;
        }
        entry.password = fields.text(line, 2);
        const QStringView serviceClass = fields.field(line, 4).trimmed();
        entry.serviceClass = serviceClass.isEmpty() ? QString() : serviceClass.toString();
        in.passwords.append(entry);
    }
}

void readTimeSwitch(const QByteArray &bytes, CheckInput &in)
{
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    // Line k fills grid row k - 1; lines 2 and 3 hold the time and weekday ranges, the class rows
    // follow, each class written as its number plus 2.
    for (int slot = 0; slot < 6; ++slot) {
        // Files with fewer lines leave the slot strings at their defaults.
        if (fields.lineCount() > 1)
            in.switchTimes[slot] = fields.text(1, slot + 1).trimmed();
        if (fields.lineCount() > 2)
            in.switchDays[slot] = fields.text(2, slot + 1).trimmed();
    }
    // A value of 0 marks a range line that the file lacks.
    in.switchTimeLine = fields.lineCount() > 1 ? 2 : 0;
    in.switchDayLine = fields.lineCount() > 2 ? 3 : 0;
    for (qsizetype line = 3; line < fields.lineCount() && line <= 34; ++line) {
        qint64 written = 0;
        // Lines whose first cell is not a number are skipped, not stored as blank rows.
        if (!CellChecks::readDecimal(fields.field(line, 0).trimmed(), &written))
            continue;
        CheckInput::SwitchRow row;
        row.line = int(line + 1);
        row.row = int(line);
        // Written values carry an offset of 2, so a written 5 is stored as class "3" and a written
        // 0 as "-2".
        row.cells.append(QString::number(written - 2));
        for (qsizetype c = 1; c <= 6; ++c)
            row.cells.append(fields.text(line, c).trimmed());
        in.switchRows.append(row);
    }
}

void readPrefixCodes(const QByteArray &bytes, CheckInput &in)
{
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    // Several lines can fill the same row, so rows are merged by row number, and order keeps the
    // first-seen order for the output.
    QHash<int, CheckInput::PrefixCode> rows;
    QList<int> order;
    for (qsizetype line = 1; line < fields.lineCount(); ++line) {
        const int row = number(fields.field(line, 0));
        if (row < 1 || row > 32)
            continue;
        if (!rows.contains(row))
            order.append(row);
        CheckInput::PrefixCode &code = rows[row];
        code.row = row;
        // Column 2 selects what column 3 holds: 1 is the prefix, 2 is the length. Other kinds are
        // ignored, but they still create the row.
        switch (number(fields.field(line, 2))) {
        case 1:
            code.prefix = fields.text(line, 3).trimmed();
            // The prefix line always becomes the row's line; the length line is used only when no
            // line has been set yet.
            code.line = int(line + 1);
            break;
        case 2:
            code.length = fields.text(line, 3).trimmed();
            if (code.line == 0)
                code.line = int(line + 1);
            break;
        default:
            break;
        }
    }
    // Rows without a prefix are dropped, even when they have a length.
    for (int row : std::as_const(order))
        if (!rows[row].prefix.isEmpty())
            in.prefixCodes.append(rows[row]);
}

void readFunctions(const QByteArray &bytes, CheckInput &in)
{
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    for (qsizetype line = 1; line < fields.lineCount(); ++line) {
        CheckInput::Function function;
        function.line = int(line + 1);
        function.row = int(line);
        function.name = fields.text(line, 0).trimmed();
        function.code = fields.text(line, 1).trimmed();
        in.functions.append(function);
    }
}

// Key lines of a sectioned file: "[SECTION]" starts a section, "KEY=VALUE" lines follow. With
// firstSectionOnly, a section name seen before is skipped, as the profile functions read only the
// first; blanks and one pair of double quotes around a value are removed.
QList<CheckInput::Setting> readSections(const QByteArray &bytes, bool firstSectionOnly)
{
    QList<CheckInput::Setting> out;
    const QList<QByteArray> lines = CsvDialect::splitLines(bytes);
    QString section;
    QSet<QString> seen;
    bool skipping = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = TextCodec::ansi().toUnicode(lines.at(i)).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.contains(QLatin1Char(']'))) {
            // "[ Host ]" gives "Host"; any text after the first ']' is ignored.
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
            // Repeats are found case-blind, so "[host]" after "[HOST]" is skipped in
            // first-section-only mode. Keys before any section header get an empty section name.
            skipping = firstSectionOnly && seen.contains(section.toUpper());
            seen.insert(section.toUpper());
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals <= 0 rejects lines without '=' and lines that start with '='; lines starting with
        // ';' are comments.
        if (skipping || equals <= 0 || line.startsWith(QLatin1Char(';')))
            continue;
        QString value = line.mid(equals + 1).trimmed();
        // "\"abc\"" becomes abc. A lone '"' is kept, since at least two characters are required.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        out.append({section, line.left(equals).trimmed(), value, int(i + 1)});
    }
    return out;
}

} // namespace

// Every file is parsed even when absent; image.bytes is then empty and each reader adds nothing.
CheckInput CheckInput::read(const LibraryImage &image)
{
    CheckInput in;
    // For absent files, image.fileName still gives the written name, so findings can name them.
    for (int index = 0; index < 10; ++index) {
        in.fileName[index] = image.fileName(index);
        in.present[index] = image.has(index);
    }
    readPorts(image.bytes(TP), in);
    readFunctions(image.bytes(Fun), in);
    readRoutes(image.bytes(Rtn), in);
    readServiceClasses(image.bytes(Srv), in);
    readPrefixCodes(image.bytes(OFC), in);
    // Host settings keep only the first section of each name; the script keeps every section.
    in.hostSettings = readSections(image.bytes(Sys), true);
    in.script = readSections(image.bytes(Hivr), false);
    readPasswords(image.bytes(Pwd), in);
    readTimeSwitch(image.bytes(Skip), in);
    return in;
}

// Only the two readers that repeatedLines needs, in keys-only mode, so other fields are left at
// their defaults.
CheckInput CheckInput::readKeys(const LibraryImage &image)
{
    CheckInput in;
    for (int index = 0; index < 10; ++index) {
        in.fileName[index] = image.fileName(index);
        in.present[index] = image.has(index);
    }
    readPorts(image.bytes(TP), in, true);
    readPasswords(image.bytes(Pwd), in, true);
    return in;
}

// The first case-blind match of section and key wins. The pointer points into hostSettings and
// stays valid only while this CheckInput lives unchanged.
const CheckInput::Setting *CheckInput::setting(const QString &section, const QString &key) const
{
    for (const Setting &s : hostSettings)
        if (s.section.compare(section, Qt::CaseInsensitive) == 0 && s.key.compare(key, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// QMap::insert replaces earlier values, so the last line of each port wins, and iteration yields
// ports in ascending port number. Ports with type index 0 or below are left out. The pointers
// point into input.ports.
QList<const CheckInput::Port *> CheckRules::latestPorts(const CheckInput &input)
{
    QMap<int, const CheckInput::Port *> latest;
    for (const CheckInput::Port &port : input.ports)
        latest.insert(port.port, &port);
    QList<const CheckInput::Port *> out;
    for (const CheckInput::Port *port : std::as_const(latest))
        if (port->typeIndex > 0)
            out.append(port);
    return out;
}

// Same selection for password entries, with no type filter.
QList<const CheckInput::Password *> CheckRules::latestPasswords(const CheckInput &input)
{
    QMap<int, const CheckInput::Password *> latest;
    for (const CheckInput::Password &entry : input.passwords)
        latest.insert(entry.entry, &entry);
    return latest.values();
}

// Shapes a setting as "[S] K", the section in brackets followed by the key.
QString CheckRules::settingKey(const CheckInput::Setting &setting)
{
    return QStringLiteral("[%1] %2").arg(setting.section, setting.key);
}

void CheckReport::add(CheckFinding::Severity severity, int fileIndex, int line, const QString &key, const char *rule,
                      const QString &message, const CheckFinding::Place &place)
{
    CheckFinding finding;
    finding.severity = severity;
    // The file name is taken from the input by index, so it is the name the file goes by in the
    // image.
    finding.file = m_input.fileName[fileIndex];
    finding.line = line;
    finding.key = key;
    finding.rule = QLatin1String(rule);
    finding.message = message;
    finding.place = place;
    // Set after copying place, so fileIndex always matches the finding's file whatever the caller
    // passed; run sorts on it.
    finding.place.fileIndex = fileIndex;
    m_findings.append(finding);
}

QString CheckReport::text(int n, const QStringList &args) const
{
    return fillText(m_pack.text(n), args);
}

QString CheckReport::portText(int portIndex) const
{
    // portIndex must be a valid index into the plan's ports; at() does no range handling here.
    const NumberPlan::Port &p = m_plan.ports().at(portIndex);
    return text(CheckTexts::PortNumber, {p.number, QString::number(p.port)});
}

QString CheckReport::functionText(int functionIndex) const
{
    const NumberPlan::Function &f = m_plan.functions().at(functionIndex);
    return text(CheckTexts::AccessCode, {f.code, f.name});
}

QString CheckReport::capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

QString CheckReport::listed(const QStringList &names) const
{
    // A number shared by a thousand ports must not make a message of a thousand names.
    constexpr int Shown = 5;
    // Up to six names are listed whole, since five plus "1 more" would be no shorter. With seven
    // names, the first five are shown and More is filled with 2.
    if (names.size() <= Shown + 1)
        return names.join(QStringLiteral(", "));
    return names.mid(0, Shown).join(QStringLiteral(", ")) + QLatin1Char(' ')
           + text(CheckTexts::More, {QString::number(names.size() - Shown)});
}

namespace {

// Dial-test findings carry the tests' name as their file and leave place at its default.
void runDialTests(const LibraryCheck::DialTests &tests, const NumberPlan &plan, const TLanguage_Pack &pack,
                  CheckFindings &findings)
{
    auto finding = [&](int line, const QString &key, const QString &message) {
        CheckFinding f;
        f.severity = CheckFinding::Severity::Error;
        f.file = tests.name;
        f.line = line;
        f.key = key;
        f.rule = QStringLiteral("dial-test");
        f.message = message;
        findings.append(f);
    };
    QList<DialTest> list;
    int badLine = 0;
    DialTest::Problem problem = DialTest::Problem::None;
    // An unreadable file gives one finding at the bad line and stops, so no test is run.
    if (!DialTest::parse(tests.bytes, &list, &badLine, &problem)) {
        finding(badLine, QStringLiteral("line %1").arg(badLine),
                fillText(pack.text(NumberTexts::TestsUnreadable),
                         {tests.name, QString::number(badLine), DialTest::problemText(problem, pack)}));
        return;
    }
    for (const DialTest &test : std::as_const(list)) {
        // The call is worked out from the test's port, number and time, and the test judges the
        // result against the same plan.
        const DialCall call = DialCall::call(plan, test.from, test.number, test.when);
        if (test.passes(plan, call))
            continue;
        // The time text gets a leading space only when a time was given, so the message reads
        // right either way.
        const QString when =
            test.when.set ? QLatin1Char(' ') + fillText(pack.text(NumberTexts::AtWhen), {test.when.text()}) : QString();
        QString got = call.expectation(plan);
        // For a missing port or a missing class, the problem text replaces the plan's expected
        // outcome.
        if (call.problem == DialCall::Problem::NoSuchPort)
            got = fillText(pack.text(NumberTexts::NoSuchPort), {QString::number(test.from)});
        else if (call.problem == DialCall::Problem::NoClass)
            got = fillText(pack.text(NumberTexts::NoClass), {QString::number(test.from)});
        finding(test.line, QStringLiteral("test %1").arg(test.line),
                fillText(pack.text(NumberTexts::TestFailed), {QString::number(test.from), test.number, when,
                                                              test.expect, got}));
    }
}

} // namespace

CheckFindings LibraryCheck::run(const LibraryImage &image, const DialTests *tests) const
{
    const CheckInput input = CheckInput::read(image);
    const NumberPlan plan = NumberPlan::fromInput(input);
    // The rule groups run in this order; findings collect in the report in that order before
    // sorting.
    CheckReport report(input, plan, m_pack);
    CheckRules::references(report);
    CheckRules::numbers(report);
    CheckRules::targets(report);
    CheckRules::duplicates(report);
    CheckRules::repeatedLines(report);
    CheckFindings findings = report.take();
    // The stable sort orders by file index, then line, and keeps rule order among findings on the
    // same file and line.
    std::stable_sort(findings.begin(), findings.end(), [](const CheckFinding &a, const CheckFinding &b) {
        if (a.place.fileIndex != b.place.fileIndex)
            return a.place.fileIndex < b.place.fileIndex;
        return a.line < b.line;
    });
    // Dial tests run after the sort, so their findings always follow all rule findings.
    if (tests)
        runDialTests(*tests, plan, m_pack, findings);
    return findings;
}

CheckFindings LibraryCheck::repeatedLines(const LibraryImage &onDisk) const
{
    const CheckInput input = CheckInput::readKeys(onDisk);
    // An empty plan is enough, since repeatedLines reads only the input. Findings come unsorted:
    // all ports first, then all password entries.
    const NumberPlan plan;
    CheckReport report(input, plan, m_pack);
    CheckRules::repeatedLines(report);
    return report.take();
}

QString LibraryCheck::severityText(CheckFinding::Severity severity) const
{
    return m_pack.text(severity == CheckFinding::Severity::Error ? CheckTexts::Error : CheckTexts::Warning);
}

QString LibraryCheck::compilerLine(const CheckFinding &finding) const
{
    // Gives e.g. "TP.csv:12", or just the file name when line is 0 or less.
    const QString where = finding.line > 0 ? QStringLiteral("%1:%2").arg(finding.file).arg(finding.line) : finding.file;
    return QStringLiteral("%1: %2: %3 [%4]").arg(where, severityText(finding.severity), finding.message, finding.rule);
}

bool hasErrors(const CheckFindings &findings)
{
    return countOf(findings, CheckFinding::Severity::Error) > 0;
}

int countOf(const CheckFindings &findings, CheckFinding::Severity severity)
{
    // Counts findings of exactly the given severity; hasErrors is true only when at least one
    // Error is present.
    return int(std::count_if(findings.begin(), findings.end(),
                             [severity](const CheckFinding &f) { return f.severity == severity; }));
}

} // namespace taroba
