#include "core/check/LibraryCheck.h"

#include "core/base/TextCodec.h"
#include "core/check/CheckInput.h"
#include "core/check/CheckTexts.h"
#include "core/check/LibraryImage.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/CellChecks.h"
#include "core/tables/grid/CsvDialect.h"
#include "core/tables/ports/PortCatalogue.h"

#include <algorithm>

namespace taroba {

namespace {

enum FileIndex { TP = 0, Fun = 1, Rtn = 2, Srv = 3, OFC = 4, Sys = 5, Hivr = 6, Pwd = 7, Skip = 9 };

// A whole number, blanks around it allowed; 0 when the text is none (no table counts from 0).
int number(QStringView text)
{
    qint64 value = 0;
    if (!CellChecks::readDecimal(text.trimmed(), &value) || value < 0 || value > 1000000)
        return 0;
    return int(value);
}

// The field id of a header cell: its last three characters as a number; -1 when they are none.
int fieldId(QStringView cell)
{
    qint64 value = 0;
    const QStringView tail = cell.size() > 3 ? cell.last(3) : cell;
    return CellChecks::readDecimal(tail.trimmed(), &value) ? int(value) : -1;
}

// Column of each field id of a header line; -1 for ids the header lacks.
QHash<int, qsizetype> headerColumns(const CsvDialect::Fields &fields, qsizetype line)
{
    QHash<int, qsizetype> columns;
    for (qsizetype c = 0; c < fields.fieldCount(line); ++c) {
        const int id = fieldId(fields.field(line, c));
        if (id >= 0 && !columns.contains(id))
            columns.insert(id, c);
    }
    return columns;
}

QString cellOf(const CsvDialect::Fields &fields, qsizetype line, const QHash<int, qsizetype> &columns, int id)
{
    const auto it = columns.constFind(id);
    return it == columns.cend() ? QString() : fields.text(line, *it).trimmed();
}

void readPorts(const QByteArray &bytes, CheckInput &in)
{
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    if (fields.lineCount() == 0)
        return;
    const QHash<int, qsizetype> columns = headerColumns(fields, 0);
    for (qsizetype line = 1; line < fields.lineCount(); ++line) {
        CheckInput::Port port;
        port.line = int(line + 1);
        port.port = number(cellOf(fields, line, columns, 1));
        if (!PortCatalogue::isPortRange(port.port))
            continue; // the open skips it and says so
        port.typeIndex = PortCatalogue::typeIndexOfCode(cellOf(fields, line, columns, 4));
        port.number = cellOf(fields, line, columns, 2);
        port.serviceClass = cellOf(fields, line, columns, 6);
        port.hotLine = cellOf(fields, line, columns, 14);
        port.forward = cellOf(fields, line, columns, 15);
        port.vpnShort = cellOf(fields, line, columns, 36);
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
        route.row = int(line - header);
        route.group = cellOf(fields, line, columns, 2);
        route.pattern = cellOf(fields, line, columns, 4);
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
        item.serviceClass = number(cellOf(fields, line, columns, 1));
        item.item = number(cellOf(fields, line, columns, 5));
        item.group = cellOf(fields, line, columns, 3);
        if (item.serviceClass < 1 || item.serviceClass > 32 || item.item < 1 || item.item > 64)
            continue; // the open skips it and says so
        in.serviceClasses.insert(item.serviceClass);
        in.serviceItems.append(item);
    }
}

void readPasswords(const QByteArray &bytes, CheckInput &in)
{
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    for (qsizetype line = 1; line < fields.lineCount(); ++line) {
        CheckInput::Password entry;
        entry.line = int(line + 1);
        entry.entry = number(fields.field(line, 0));
        if (entry.entry < 1 || entry.entry > 2048)
            continue;
        entry.password = fields.text(line, 2);
        entry.serviceClass = fields.text(line, 4).trimmed();
        in.passwords.append(entry);
    }
}

void readTimeSwitch(const QByteArray &bytes, CheckInput &in)
{
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    // Line k fills grid row k - 1; lines 2 and 3 hold the time and weekday ranges, the class rows
    // follow, each class written as its number plus 2.
    for (qsizetype line = 3; line < fields.lineCount() && line <= 34; ++line) {
        qint64 written = 0;
        if (!CellChecks::readDecimal(fields.field(line, 0).trimmed(), &written))
            continue;
        CheckInput::SwitchRow row;
        row.line = int(line + 1);
        row.row = int(line);
        row.cells.append(QString::number(written - 2));
        for (qsizetype c = 1; c <= 6; ++c)
            row.cells.append(fields.text(line, c).trimmed());
        in.switchRows.append(row);
    }
}

void readPrefixCodes(const QByteArray &bytes, CheckInput &in)
{
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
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
        switch (number(fields.field(line, 2))) {
        case 1:
            code.prefix = fields.text(line, 3).trimmed();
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
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
            skipping = firstSectionOnly && seen.contains(section.toUpper());
            seen.insert(section.toUpper());
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (skipping || equals <= 0 || line.startsWith(QLatin1Char(';')))
            continue;
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        out.append({section, line.left(equals).trimmed(), value, int(i + 1)});
    }
    return out;
}

} // namespace

CheckInput CheckInput::read(const LibraryImage &image)
{
    CheckInput in;
    for (int index = 0; index < 10; ++index) {
        in.fileName[index] = image.fileName(index);
        in.present[index] = image.has(index);
    }
    readPorts(image.bytes(TP), in);
    readFunctions(image.bytes(Fun), in);
    readRoutes(image.bytes(Rtn), in);
    readServiceClasses(image.bytes(Srv), in);
    readPrefixCodes(image.bytes(OFC), in);
    in.hostSettings = readSections(image.bytes(Sys), true);
    in.script = readSections(image.bytes(Hivr), false);
    readPasswords(image.bytes(Pwd), in);
    readTimeSwitch(image.bytes(Skip), in);
    return in;
}

const CheckInput::Setting *CheckInput::setting(const QString &section, const QString &key) const
{
    for (const Setting &s : hostSettings)
        if (s.section.compare(section, Qt::CaseInsensitive) == 0 && s.key.compare(key, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

void CheckReport::add(CheckFinding::Severity severity, int fileIndex, int line, const QString &key, const char *rule,
                      const QString &message, const CheckFinding::Place &place)
{
    CheckFinding finding;
    finding.severity = severity;
    finding.file = m_input.fileName[fileIndex];
    finding.line = line;
    finding.key = key;
    finding.rule = QLatin1String(rule);
    finding.message = message;
    finding.place = place;
    finding.place.fileIndex = fileIndex;
    m_findings.append(finding);
}

QString CheckReport::text(int n, const QStringList &args) const
{
    QString out = m_pack.text(n);
    // One pass over the placeholders, so a value holding "%2" is never filled in again.
    QString filled;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i) == QLatin1Char('%') && i + 1 < out.size() && out.at(i + 1).isDigit()) {
            const int k = out.at(i + 1).digitValue();
            if (k >= 1 && k <= args.size()) {
                filled += args.at(k - 1);
                ++i;
                continue;
            }
        }
        filled += out.at(i);
    }
    return filled;
}

CheckFindings LibraryCheck::run(const LibraryImage &image) const
{
    const CheckInput input = CheckInput::read(image);
    CheckReport report(input, m_pack);
    CheckRules::references(report);
    CheckRules::numbers(report);
    CheckRules::targets(report);
    CheckRules::duplicates(report);
    CheckFindings findings = report.take();
    std::stable_sort(findings.begin(), findings.end(), [](const CheckFinding &a, const CheckFinding &b) {
        if (a.place.fileIndex != b.place.fileIndex)
            return a.place.fileIndex < b.place.fileIndex;
        return a.line < b.line;
    });
    return findings;
}

QString LibraryCheck::severityText(CheckFinding::Severity severity) const
{
    return m_pack.text(severity == CheckFinding::Severity::Error ? CheckTexts::Error : CheckTexts::Warning);
}

QString LibraryCheck::compilerLine(const CheckFinding &finding) const
{
    const QString where = finding.line > 0 ? QStringLiteral("%1:%2").arg(finding.file).arg(finding.line) : finding.file;
    return QStringLiteral("%1: %2: %3 [%4]").arg(where, severityText(finding.severity), finding.message, finding.rule);
}

bool hasErrors(const CheckFindings &findings)
{
    return countOf(findings, CheckFinding::Severity::Error) > 0;
}

int countOf(const CheckFindings &findings, CheckFinding::Severity severity)
{
    return int(std::count_if(findings.begin(), findings.end(),
                             [severity](const CheckFinding &f) { return f.severity == severity; }));
}

} // namespace taroba
