#include "core/tables/dialplan/FunctionTable.h"

#include "core/base/AtomicSave.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/DialPlanFile.h"
#include "core/tables/grid/CellChecks.h"
#include "core/tables/grid/CsvDialect.h"

#include <QFile>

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

bool FunctionTable::LoadFunctionTable(QIODevice &device, const QString &path)
{
    QByteArray bytes;
    if (!DialPlanFile::readAll(device, &bytes) || bytes.isEmpty()) {
        m_prompter.error(formatPackText(m_pack.text(436), path));
        return false;
    }
    QList<QStringList> image = CsvDialect::read(bytes, TextCodec::ansi());
    if (image.isEmpty()) {
        m_prompter.error(formatPackText(m_pack.text(436), path));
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
    m_grid.setAllRows(std::move(rows));
    return true;
}

QByteArray FunctionTable::fileBytes(QString *error) const
{
    QList<QStringList> image = m_image;
    for (int r = 1; r < image.size(); ++r) {
        image[r][CodeColumn] = m_grid.cell(r, CodeColumn);
        image[r][ValueColumn] = m_grid.cell(r, ValueColumn);
    }
    bool converted = true;
    QByteArray bytes = CsvDialect::write(image, TextCodec::ansi(), &converted);
    if (!converted) {
        // Only a value that came from a file undecoded can get here: name it rather than write '?'.
        for (int r = 0; r < image.size(); ++r)
            for (int c = 0; c < ColumnCount; ++c)
                if (!CellChecks::encodable(image.at(r).at(c))) {
                    if (error)
                        *error = DialPlanFile::unwritableSaveError(
                            m_pack, fileName(),
                            DialPlanFile::placeOf(image.at(r).at(KeyColumn).isEmpty()
                                                      ? QLatin1Char('#') + QString::number(r + 1)
                                                      : image.at(r).at(KeyColumn),
                                                  m_grid.cell(0, c)));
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
    return s;
}

void FunctionTable::restore(const Snapshot &snapshot)
{
    LibraryTable::restore(snapshot);
    if (const auto *s = dynamic_cast<const FunctionSnapshot *>(&snapshot))
        m_image = s->image;
}

} // namespace taroba
