#include "core/tables/dialplan/FunctionTable.h"

#include "core/base/AtomicSave.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/DialPlanFile.h"
#include "core/tables/grid/CellChecks.h"
#include "core/tables/grid/CsvDialect.h"

#include <QFile>

#include <optional>

namespace taroba {

namespace {
// Size of the grid and of its image before any file was loaded.
constexpr int kDesignRows = 5;
} // namespace

FunctionTable::FunctionTable(const TLanguage_Pack &pack, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_grid(kDesignRows, ColumnCount)
    , m_rules(*this)
{
    m_grid.setRules(&m_rules);
    for (int r = 0; r < kDesignRows; ++r)
        m_image << QStringList(ColumnCount);
    applyTitles();
    m_grid.setModified(false);
}

bool FunctionTable::setUp()
{
    applyTitles();
    return true;
}

void FunctionTable::applyTitles()
{
    m_grid.setTitles({m_pack.text(650), m_pack.text(651), m_pack.text(652)});
}

bool FunctionTable::LoadFunctionTable(const QString &path)
{
    QFile file(path);
    return LoadFunctionTable(file, path);
}

namespace {

// Pack texts of this table.
constexpr int kKeptBytesText = 923;
constexpr int kNotOpenedText = 924;

CsvDialect::Rows rowsOf(const CsvDialect::Fields &fields)
{
    CsvDialect::Rows rows;
    rows.reserve(fields.lineCount());
    for (qsizetype l = 0; l < fields.lineCount(); ++l) {
        QStringList cells(fields.fieldCount(l));
        for (qsizetype c = 0; c < cells.size(); ++c)
            cells[c] = fields.text(l, c);
        rows.append(std::move(cells));
    }
    return rows;
}

// Every byte stands for the character of the same number: a field read this way is the field's
// bytes, whatever the code page makes of them.
const TextCodec &byteCodec()
{
    static const TextCodec codec(QByteArrayLiteral("ISO-8859-1"));
    return codec;
}

} // namespace

bool FunctionTable::LoadFunctionTable(QIODevice &device, const QString &path)
{
    QByteArray bytes;
    if (!DialPlanFile::readAll(device, &bytes) || bytes.isEmpty()) {
        m_prompter.error(formatPackText(m_pack.text(436), path));
        return false;
    }
    const CsvDialect::Fields fields = CsvDialect::parse(bytes, TextCodec::ansi());
    QList<QStringList> image = rowsOf(fields);
    if (image.isEmpty()) {
        m_prompter.error(formatPackText(m_pack.text(436), path));
        return false;
    }

    // Bytes the code page cannot read come back as U+FFFD and could not be written again. The
    // header and the function keys cannot be edited, so such a cell is kept as its bytes and
    // written back as it came; a code or value is kept so until it is edited.
    RawCells raw;
    QStringList keptPlaces;
    QStringList lostPlaces;
    std::optional<CsvDialect::Rows> byteImage;
    for (int r = 0; r < image.size(); ++r) {
        for (int c = 0; c < ColumnCount && c < image.at(r).size(); ++c) {
            if (!image.at(r).at(c).contains(QChar::ReplacementCharacter))
                continue;
            if (!byteImage) {
                const CsvDialect::Fields byteFields = CsvDialect::parse(bytes, byteCodec());
                byteImage = rowsOf(byteFields);
                // The fields are the same ones only when both readings split the file alike.
                bool alike = byteFields.delimiter() == fields.delimiter() && byteImage->size() == image.size();
                for (int i = 0; alike && i < image.size(); ++i)
                    alike = byteImage->at(i).size() == image.at(i).size();
                if (!alike)
                    byteImage->clear();
            }
            // A key that cannot be shown does not name its row: the line number does.
            const QString &key = image.at(r).at(KeyColumn);
            const QString place = DialPlanFile::placeOf(
                r == 0 || key.isEmpty() || key.contains(QChar::ReplacementCharacter)
                    ? QLatin1Char('#') + QString::number(r + 1)
                    : key,
                m_grid.cell(0, c));
            if (!byteImage->isEmpty()) {
                raw.insert({r, c}, byteImage->at(r).at(c));
                keptPlaces << place;
            } else if (r == 0 || c == KeyColumn) {
                lostPlaces << place;
            }
        }
    }
    if (!lostPlaces.isEmpty()) {
        m_prompter.error(formatPackText(m_pack.text(kNotOpenedText), path) + QStringLiteral(": ")
                         + DialPlanFile::listOfPlaces(lostPlaces));
        return false;
    }

    // Fields past the third are not kept; a short line gets empty fields.
    for (QStringList &line : image)
        line.resize(ColumnCount);

    QList<QStringList> rows;
    rows.reserve(image.size());
    rows << m_grid.titles();
    for (int r = 1; r < image.size(); ++r)
        rows << image.at(r);
    m_image = std::move(image);
    m_rawCells = std::move(raw);
    m_grid.setAllRows(std::move(rows));
    if (!keptPlaces.isEmpty())
        m_prompter.warn(formatPackText(m_pack.text(kKeptBytesText), path) + QStringLiteral(": ")
                        + DialPlanFile::listOfPlaces(keptPlaces));
    return true;
}

QString FunctionTable::unwritableError(const QList<QStringList> &image, int row, int column) const
{
    return DialPlanFile::unwritableSaveError(
        m_pack, fileName(),
        DialPlanFile::placeOf(image.at(row).at(KeyColumn).isEmpty() ? QLatin1Char('#') + QString::number(row + 1)
                                                                    : image.at(row).at(KeyColumn),
                              m_grid.cell(0, column)));
}

QByteArray FunctionTable::fileBytes(QString *error) const
{
    QList<QStringList> image = m_image;
    for (int r = 1; r < image.size(); ++r) {
        image[r][CodeColumn] = m_grid.cell(r, CodeColumn);
        image[r][ValueColumn] = m_grid.cell(r, ValueColumn);
    }
    if (!m_rawCells.isEmpty()) {
        // Cells kept as bytes go out as they came: every cell becomes its bytes, one character a
        // byte, and the writer quotes them as it quotes text.
        for (int r = 0; r < image.size(); ++r) {
            for (int c = 0; c < ColumnCount; ++c) {
                const auto kept = m_rawCells.constFind({r, c});
                if (kept != m_rawCells.constEnd() && image.at(r).at(c) == m_image.at(r).at(c)) {
                    image[r][c] = kept.value();
                    continue;
                }
                bool converted = true;
                const QByteArray cell = TextCodec::ansi().fromUnicode(image.at(r).at(c), &converted);
                if (!converted) {
                    if (error)
                        *error = unwritableError(image, r, c);
                    return QByteArray();
                }
                image[r][c] = QString::fromLatin1(cell);
            }
        }
        return CsvDialect::write(image, byteCodec());
    }
    bool converted = true;
    QByteArray bytes = CsvDialect::write(image, TextCodec::ansi(), &converted);
    if (!converted) {
        // Only a value that came from a file undecoded can get here: name it rather than write '?'.
        for (int r = 0; r < image.size(); ++r)
            for (int c = 0; c < ColumnCount; ++c)
                if (!CellChecks::encodable(image.at(r).at(c))) {
                    if (error)
                        *error = unwritableError(image, r, c);
                    return QByteArray();
                }
    }
    return bytes;
}

bool FunctionTable::SaveFunctionTable(QIODevice &device, QString *error) const
{
    QString why;
    const QByteArray bytes = fileBytes(&why);
    if (bytes.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    return DialPlanFile::writeAll(device, bytes, error);
}

bool FunctionTable::SaveFunctionTable(const QString &path, QString *error) const
{
    return saveAtomically(
        path, [this](QIODevice &device, QString *why) { return SaveFunctionTable(device, why); }, error);
}

bool FunctionTable::ValidateAccessCode(int row, const QString &text)
{
    if (text.isEmpty()) {
        m_prompter.plain(m_pack.text(482));
        return false;
    }
    const QString allowed = QStringLiteral("#*");
    const bool charactersOk = CellChecks::onlyDigits(text, allowed)
                              && (row == DigitCodeRow || allowed.contains(text.at(0)));
    if (!charactersOk) {
        m_prompter.plain(m_pack.text(483));
        return false;
    }
    // Every row counts, filtered or not: the codes stay a prefix-free set.
    QStringList codes;
    codes.reserve(m_grid.allRowCount());
    codes << QString(); // the title row holds no code
    for (int r = 1; r < m_grid.allRowCount(); ++r)
        codes << m_grid.cell(r, CodeColumn);
    const int other = CellChecks::prefixConflict(text, codes, row);
    if (other > 0) {
        m_prompter.plain(formatPackText(m_pack.text(484), m_grid.cell(other, KeyColumn)));
        return false;
    }
    return true;
}

namespace {
struct FunctionSnapshot : LibraryTable::Snapshot {
    QList<QStringList> image;
    FunctionTable::RawCells rawCells;
};
} // namespace

std::unique_ptr<LibraryTable::Snapshot> FunctionTable::snapshot()
{
    const std::unique_ptr<Snapshot> rows = LibraryTable::snapshot();
    auto s = std::make_unique<FunctionSnapshot>();
    s->rows = rows->rows;
    s->file = rows->file;
    s->hasFile = rows->hasFile;
    s->image = m_image;
    s->rawCells = m_rawCells;
    return s;
}

void FunctionTable::restore(const Snapshot &snapshot)
{
    LibraryTable::restore(snapshot);
    if (const auto *s = dynamic_cast<const FunctionSnapshot *>(&snapshot)) {
        m_image = s->image;
        m_rawCells = s->rawCells;
    }
}

} // namespace taroba
