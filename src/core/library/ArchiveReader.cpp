/*
 * Opens a ZIP archive from a file or from memory with libzip, and scan() sorts its entries into
 * members to unpack, names refused, or a failure that refuses the whole archive. The name rules
 * live in the helpers below and in matchSetName(), and all of them work on the raw entry bytes.
 * Both open functions call close() first, so one reader can be reopened and keeps no state from an
 * earlier archive. extract() then streams one member into a device in fixed chunks and enforces
 * the size limit on the bytes actually read.
 */
#include "core/library/ArchiveReader.h"

#include "core/base/TextCodec.h"

#include <QFile>
#include <QHash>
#include <QIODevice>

#include <zip.h>

#include <sys/stat.h>

namespace taroba {

namespace {
// Bytes read per zip_fread call, and the size of the one buffer that extract() reuses.
constexpr qint64 kChunk = 64 * 1024;

QString zipErrorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// Unix links keep their type in the high half of the external attributes.
bool isLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // The file type sits in the top 16 bits of the attributes, so they are shifted down before the
    // S_ISLNK test; an entry not made on Unix never counts as a link.
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// Archives made on Windows may part their folders with backslashes.
bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// A name that stays inside the folder it would be unpacked into: not absolute, no drive (nor any
// other colon), no ".." part.
bool staysInside(const QByteArray &rawName)
{
    // Leading separators, drive letters such as "C:" and any other colon are refused before the
    // parts are looked at.
    if (rawName.isEmpty() || isSeparator(rawName.front()) || rawName.contains(':'))
        return false;
    qsizetype start = 0;
    // The loop runs to size() inclusive so the last part is checked too: in "a/.." the part from
    // index 2 to 4 is "..". A part such as "..b" passes because only a part of exactly two dots is
    // refused.
    for (qsizetype i = 0; i <= rawName.size(); ++i) {
        if (i < rawName.size() && !isSeparator(rawName[i]))
            continue;
        if (i - start == 2 && rawName[start] == '.' && rawName[start + 1] == '.')
            return false;
        start = i + 1;
    }
    return true;
}

// The name without the folders it sits in; empty for a folder entry.
QByteArray bareName(const QByteArray &rawName)
{
    // Walks back from the end to the last separator: "mylib/TP.csv" gives "TP.csv", and "mylib/"
    // or "mylib\\" gives an empty name.
    qsizetype start = rawName.size();
    while (start > 0 && !isSeparator(rawName[start - 1]))
        --start;
    return rawName.sliced(start);
}
} // namespace

ArchiveReader::ArchiveReader(const QStringList &fileSet)
    : m_fileSet(fileSet)
{
}

ArchiveReader::~ArchiveReader()
{
    close();
}

void ArchiveReader::close()
{
    // zip_discard closes the archive without writing anything back, which is right for a reader
    // opened ZIP_RDONLY.
    if (m_archive)
        zip_discard(m_archive);
    m_archive = nullptr;
    m_members.clear();
    m_refused.clear();
    m_failure = Failure::None;
    m_error.clear();
}

bool ArchiveReader::fail(Failure failure, const QString &error)
{
    m_failure = failure;
    m_error = error;
    return false;
}

bool ArchiveReader::open(const QString &path)
{
    close();
    int code = 0;
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = zipErrorText(&error);
        zip_error_fini(&error);
        return fail(Failure::Open, text);
    }
    return scan();
}

bool ArchiveReader::openBytes(const QByteArray &bytes)
{
    close();
    zip_error_t error;
    zip_error_init(&error);
    // The last-but-one argument 0 tells libzip not to free the bytes, so the QByteArray keeps
    // owning them.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (source)
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_archive) {
        // When zip_open_from_source fails the source still belongs to the caller, so it is freed
        // here; after a successful open the archive owns it.
        if (source)
            zip_source_free(source);
        const QString text = zipErrorText(&error);
        zip_error_fini(&error);
        return fail(Failure::Open, text);
    }
    zip_error_fini(&error);
    return scan();
}

bool ArchiveReader::scan()
{
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    // Every member that stands for a file of the set, by the file's name in lower case.
    QHash<QString, QStringList> holders;
    QStringList clashes; // files held more than once, in the order the second one came
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const char *raw = zip_get_name(m_archive, index, ZIP_FL_ENC_RAW);
        if (!raw) {
            // An entry whose name cannot be read is listed by its 1-based position, such as "#3".
            m_refused << QStringLiteral("#%1").arg(i + 1);
            continue;
        }
        const QByteArray rawName(raw);
        // Folders inside the archive are left aside, and so are their own entries.
        if (staysInside(rawName) && bareName(rawName).isEmpty())
            continue;
        const QString setName = matchSetName(rawName, m_fileSet);
        // A link is refused even when its name matches a file of the set.
        if (setName.isEmpty() || isLink(m_archive, index)) {
            m_refused << displayName(rawName);
            continue;
        }
        const QString key = setName.toLower();
        QStringList &holding = holders[key];
        holding << displayName(rawName);
        // Only the first member for a file goes into m_members; later ones are only recorded, and
        // the file enters clashes once, when its second member arrives.
        if (holding.size() > 1) {
            if (holding.size() == 2)
                clashes << key;
            continue;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_archive, index, 0, &stat) != 0)
            return fail(Failure::Open, zipErrorText(zip_get_error(m_archive)));
        qint64 size = 0;
        // When the archive does not state a size, size stays 0 and only extract() can catch an
        // oversized member.
        if (stat.valid & ZIP_STAT_SIZE) {
            if (stat.size > zip_uint64_t(MemberSizeLimit))
                return fail(Failure::Oversize, QString::fromLatin1(rawName));
            size = qint64(stat.size);
        }
        // The bare name is ASCII here, since matchSetName refused any byte of 0x80 or above, so
        // Latin-1 decoding keeps it exact.
        m_members.append({index, QString::fromLatin1(bareName(rawName)), setName, size});
    }
    // For a clash between "TP.csv" and "mylib/tp.csv" errorString becomes the two names, one a
    // line, and members() is left empty.
    if (!clashes.isEmpty()) {
        QStringList names;
        for (const QString &key : std::as_const(clashes))
            names << holders.value(key);
        m_members.clear();
        return fail(Failure::SameName, names.join(QLatin1Char('\n')));
    }
    return true;
}

bool ArchiveReader::extract(const Member &member, QIODevice &out, const std::function<void(qint64)> &progress)
{
    // The failure of an earlier call is cleared so that a successful extract reports None.
    m_failure = Failure::None;
    m_error.clear();
    if (!m_archive)
        return fail(Failure::Read, QStringLiteral("no archive"));
    zip_file_t *file = zip_fopen_index(m_archive, member.index, 0);
    if (!file)
        return fail(Failure::Read, zipErrorText(zip_get_error(m_archive)));
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 done = 0;
    bool ok = true;
    for (;;) {
        // Never read past the limit: a size header may lie, the data decides.
        const qint64 room = MemberSizeLimit + 1 - done;
        const zip_int64_t got = zip_fread(file, buffer.data(), zip_uint64_t(qMin(kChunk, room)));
        if (got < 0) {
            ok = fail(Failure::Read, zipErrorText(zip_file_get_error(file)));
            break;
        }
        // Zero bytes read means the member's data has ended.
        if (got == 0)
            break;
        done += got;
        if (done > MemberSizeLimit) {
            ok = fail(Failure::Oversize, member.name);
            break;
        }
        // A short write, such as on a full disk, fails with the device's own error text.
        if (out.write(buffer.constData(), got) != got) {
            ok = fail(Failure::Read, out.errorString());
            break;
        }
        if (progress)
            progress(done);
    }
    // Every exit from the loop is a break, so the member file is closed on every path.
    zip_fclose(file);
    return ok;
}

QString ArchiveReader::matchSetName(const QByteArray &rawName, const QStringList &fileSet)
{
    if (!staysInside(rawName))
        return {};
    const QByteArray bare = bareName(rawName);
    if (bare.isEmpty())
        return {};
    for (const char c : bare) {
        // Any non-ASCII byte refuses the name, so the case-blind compare below only ever folds
        // ASCII letters.
        if (uchar(c) >= 0x80)
            return {};
    }
    for (const QString &name : fileSet) {
        const QByteArray ascii = name.toLatin1();
        // The lengths must match first, so "TP.csv.bak" never matches "TP.csv" through a shared
        // prefix.
        if (ascii.size() == bare.size() && qstrnicmp(ascii.constData(), bare.constData(), bare.size()) == 0)
            return name;
    }
    return {};
}

QString ArchiveReader::displayName(const QByteArray &rawName)
{
    return decodeUtf8OrAnsi(rawName);
}

} // namespace taroba
