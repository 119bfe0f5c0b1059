#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace taroba {

class LibraryTableList;

// The bytes of the ten files of a library, by file-set index, under the names they go by: what the
// check reads. Taken from a folder (the files as they are on disk) or from the open tables (the
// files a save or an upload would write).
class LibraryImage
{
public:
    // Every file of the set found case-blind in folder; a file that is missing or cannot be read
    // stays absent (opening the library is what tells why).
    static LibraryImage fromFolder(const QString &folder);
    // The files the tables would write now, under the names of a folder save. False with *error
    // when a table cannot be written as it stands.
    static bool fromTables(const LibraryTableList &tables, LibraryImage &image, QString *error = nullptr);

    bool has(int index) const;
    QString fileName(int index) const; // the name it goes by; the written name when absent
    QByteArray bytes(int index) const;
    void set(int index, const QString &fileName, const QByteArray &bytes);

private:
    struct File
    {
        QString name;
        QByteArray bytes;
        bool present = false;
    };
    std::array<File, 10> m_files;
};

} // namespace taroba
