// The profile-INI reader (sys.ini, sys.cfg, hivr.cfg, language packs): any bytes, read in the code
// page or as UTF-8 (the first byte chooses). Every key listed reads, with at most the longest value a
// profile read returns; the text as held reads the same again; and a value written reads back while
// the keys of every other section keep theirs.

#include "FuzzSplit.h"
#include "core/base/ProfileIni.h"

#include <QHash>

using namespace taroba;

namespace {

constexpr int kSectionsLooked = 8;
constexpr int kKeysLooked = 16;

QHash<QString, QString> values(const ProfileIni &ini, const QString &skipSection)
{
    QHash<QString, QString> out;
    const QStringList sections = ini.sections().mid(0, kSectionsLooked);
    for (const QString &section : sections) {
        if (section.compare(skipSection, Qt::CaseInsensitive) == 0)
            continue;
        for (const QString &key : ini.keys(section).mid(0, kKeysLooked)) {
            const QString value = ini.readString(section, key, QStringLiteral("\x01missing"));
            FUZZ_CHECK(value.size() <= ProfileIni::MaxValueLength);
            FUZZ_CHECK(ini.hasKey(section, key));
            FUZZ_CHECK(ini.lineOf(section, key) > 0);
            out.insert(section.toLower() + QLatin1Char('\n') + key.toLower(), value);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const ProfileIni::Encoding encoding = data[0] & 1 ? ProfileIni::Encoding::Utf8OrAnsi : ProfileIni::Encoding::Ansi;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    ProfileIni ini(QString(), encoding);
    ini.setBytes(bytes);

    const QString section = QStringLiteral("FuzzSection");
    const QHash<QString, QString> before = values(ini, section);
    ProfileIni again(QString(), encoding);
    again.setBytes(ini.bytes());
    FUZZ_CHECK(again.sections() == ini.sections());
    FUZZ_CHECK(values(again, section) == before);

    FUZZ_CHECK(again.writeString(section, QStringLiteral("FuzzKey"), QStringLiteral("v=1")));
    FUZZ_CHECK(again.readString(section, QStringLiteral("FuzzKey")) == QLatin1String("v=1"));
    FUZZ_CHECK(values(again, section) == before);
    (void)ini.readInteger(section, QStringLiteral("FuzzKey"), 7);
    return 0;
}
