#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>

#include <zip.h>

#include <sys/stat.h>

// Builds and inspects archives for the archive suites and the benchmark, straight with libzip so
// that members the program never writes (folder parts, links, foreign names) can be made.
namespace zipcraft {

struct Entry {
    QByteArray name; // raw bytes as stored
    QByteArray data;
    bool link = false; // stored with Unix link attributes
};

// Writes a new archive at path holding entries in order; false when libzip refuses.
inline bool write(const QString &path, const QList<Entry> &entries)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const Entry &entry : entries) {
        zip_source_t *source = zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_GUESS) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        if (entry.link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

// Member names in archive order, as raw bytes read as Latin-1.
inline QStringList names(const QString &path)
{
    QStringList out;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return out;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        out << QString::fromLatin1(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW));
    zip_discard(archive);
    return out;
}

// Content of the member named exactly name; a null array when there is none.
inline QByteArray data(const QString &path, const QString &name, int *method = nullptr)
{
    QByteArray out;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return out;
    zip_stat_t stat;
    if (zip_stat(archive, name.toLatin1().constData(), 0, &stat) == 0) {
        if (method)
            *method = stat.comp_method;
        zip_file_t *file = zip_fopen(archive, name.toLatin1().constData(), 0);
        if (file) {
            out.resize(qsizetype(stat.size));
            if (zip_fread(file, out.data(), stat.size) != zip_int64_t(stat.size))
                out.clear();
            zip_fclose(file);
        }
    }
    zip_discard(archive);
    return out;
}

// Rewrites the uncompressed size that the local and central headers of every member state,
// making a header lie about the data that follows it.
inline QByteArray withStatedSize(QByteArray bytes, quint32 size)
{
    auto put = [&bytes, size](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((size >> (8 * i)) & 0xff);
    };
    for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 4))
        put(at + 22);
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4))
        put(at + 24);
    return bytes;
}

} // namespace zipcraft
