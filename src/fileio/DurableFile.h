#pragma once

// Files that are either wholly the old or wholly the new one, on any fault: a full disk, a file-size
// limit, a kill at any moment. Plain C++17 over POSIX, shared by the device link (fetched files)
// and the core (library files, slot files, archives).
//
// A new file is written to a temporary file beside its target; every write and the final flush is
// checked, the data is synced to disk, the temporary file renamed over the target and the folder
// synced. Nothing is ever written through a symbolic link: a target that is a link, a folder, a FIFO
// or a device is refused, and the link's target is never touched.

#include <cstddef>
#include <cstdint>
#include <string>

namespace taroba::fileio {

// Library files are at most this big; anything larger is refused before it is read.
constexpr std::int64_t kMaxLibraryFileBytes = 16 * 1024 * 1024;

// The system's reason for errno value e ("No space left on device").
std::string systemReason(int e);

// One new file being written. open() makes the temporary file, write() appends, commit() puts it in
// place; a DurableFile destroyed before commit() leaves the target as it was and removes its
// temporary file.
class DurableFile
{
public:
    DurableFile() = default;
    ~DurableFile();
    DurableFile(const DurableFile &) = delete;
    DurableFile &operator=(const DurableFile &) = delete;

    // Refuses a target that exists and is not a regular file (a link among them). The new file gets
    // the mode of the file it replaces, else 0666 less the umask.
    bool open(const std::string &path, std::string *error);
    bool write(const void *data, std::size_t size, std::string *error);
    // Syncs, closes and renames over the target, then syncs the folder. True only when every byte
    // is on disk under the target's name. With FolderSync::ByCaller the folder is left for the caller
    // to sync once after several files (the bytes are on disk, the name not yet).
    enum class FolderSync { Now, ByCaller };
    bool commit(std::string *error, FolderSync folderSync = FolderSync::Now);
    // Drops the temporary file; the target stays as it was.
    void discard();
    bool isOpen() const { return m_fd >= 0; }
    const std::string &path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
    std::string m_temp;
};

// Writes a whole file through a DurableFile.
bool writeFileDurably(const std::string &path, const void *data, std::size_t size, std::string *error,
                      DurableFile::FolderSync folderSync = DurableFile::FolderSync::Now);

// Renames from over to and syncs the folder of to (and of from when it is another folder).
bool renameDurably(const std::string &from, const std::string &to, std::string *error);
// Syncs a folder so that the names made or removed in it survive a power loss.
bool syncFolder(const std::string &folder, std::string *error);

enum class ReadFailure { None, Missing, NotRegular, Link, TooLarge, System };

// Reads a whole regular file of at most limit bytes, never following a symbolic link and never
// waiting on a FIFO or device. *failure tells which refusal; *error the text.
bool readRegularFile(const std::string &path, std::int64_t limit, std::string *out, ReadFailure *failure,
                     std::string *error);

} // namespace taroba::fileio
