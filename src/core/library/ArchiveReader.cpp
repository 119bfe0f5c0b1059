#include "core/library/ArchiveReader.h"

#include "core/base/TextCodec.h"

#include <QFile>
#include <QIODevice>
#include <QSet>

#include <zip.h>

#include <sys/stat.h>

namespace taroba {

namespace {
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
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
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
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (source)
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_archive) {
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
    QSet<QString> taken;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const char *raw = zip_get_name(m_archive, index, ZIP_FL_ENC_RAW);
        if (!raw) {
            m_refused << QStringLiteral("#%1").arg(i + 1);
            continue;
        }
        const QByteArray rawName(raw);
        const QString setName = matchSetName(rawName, m_fileSet);
        const QString key = setName.toLower();
        if (setName.isEmpty() || isLink(m_archive, index) || taken.contains(key)) {
            m_refused << displayName(rawName);
            continue;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_archive, index, 0, &stat) != 0)
            return fail(Failure::Open, zipErrorText(zip_get_error(m_archive)));
        qint64 size = 0;
        if (stat.valid & ZIP_STAT_SIZE) {
            if (stat.size > zip_uint64_t(MemberSizeLimit))
                return fail(Failure::Oversize, QString::fromLatin1(rawName));
            size = qint64(stat.size);
        }
        taken.insert(key);
        m_members.append({index, QString::fromLatin1(rawName), setName, size});
    }
    return true;
}

bool ArchiveReader::extract(const Member &member, QIODevice &out, const std::function<void(qint64)> &progress)
{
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
        if (got == 0)
            break;
        done += got;
        if (done > MemberSizeLimit) {
            ok = fail(Failure::Oversize, member.name);
            break;
        }
        if (out.write(buffer.constData(), got) != got) {
            ok = fail(Failure::Read, out.errorString());
            break;
        }
        if (progress)
            progress(done);
    }
    zip_fclose(file);
    return ok;
}

QString ArchiveReader::matchSetName(const QByteArray &rawName, const QStringList &fileSet)
{
    for (const char c : rawName) {
        if (uchar(c) >= 0x80)
            return {};
    }
    for (const QString &name : fileSet) {
        const QByteArray ascii = name.toLatin1();
        if (ascii.size() == rawName.size() && qstrnicmp(ascii.constData(), rawName.constData(), rawName.size()) == 0)
            return name;
    }
    return {};
}

QString ArchiveReader::displayName(const QByteArray &rawName)
{
    return decodeUtf8OrAnsi(rawName);
}

} // namespace taroba
