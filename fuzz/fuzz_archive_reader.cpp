// The library archive as the import meets it: any bytes. Whatever they hold, a member handed on
// has one of the library's bare file names (never a folder part), is the only member for that
// file, and is never read past the size limit; an archive with two members for one file hands on
// none.

#include "FuzzSplit.h"
#include "core/library/ArchiveReader.h"

#include <QBuffer>
#include <QSet>

using taroba::ArchiveReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QStringList fileSet = {
        QStringLiteral("TP.csv"),  QStringLiteral("Fun.csv"),  QStringLiteral("Rtn.csv"),
        QStringLiteral("Srv.csv"), QStringLiteral("OFC.csv"),  QStringLiteral("sys.cfg"),
        QStringLiteral("hivr.cfg"), QStringLiteral("Pwd.csv"), QStringLiteral("RADR.csv"),
        QStringLiteral("Skip.csv"),
    };
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ArchiveReader reader(fileSet);
    if (!reader.openBytes(bytes)) {
        FUZZ_CHECK(reader.failure() == ArchiveReader::Failure::Open || reader.failure() == ArchiveReader::Failure::Oversize
                   || reader.failure() == ArchiveReader::Failure::SameName);
        FUZZ_CHECK(reader.failure() != ArchiveReader::Failure::SameName || reader.members().isEmpty());
        return 0;
    }
    QSet<QString> seen;
    for (const ArchiveReader::Member &member : reader.members()) {
        FUZZ_CHECK(fileSet.contains(member.setName));
        FUZZ_CHECK(member.name.compare(member.setName, Qt::CaseInsensitive) == 0);
        FUZZ_CHECK(member.name.size() == member.setName.size());
        FUZZ_CHECK(!member.name.contains(QLatin1Char('/')) && !member.name.contains(QLatin1Char('\\')));
        FUZZ_CHECK(!seen.contains(member.setName));
        seen.insert(member.setName);
        FUZZ_CHECK(member.size >= 0 && member.size <= ArchiveReader::MemberSizeLimit);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const bool ok = reader.extract(member, out);
        FUZZ_CHECK(out.size() <= ArchiveReader::MemberSizeLimit);
        FUZZ_CHECK(ok || reader.failure() != ArchiveReader::Failure::None);
    }
    return 0;
}
