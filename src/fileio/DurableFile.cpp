/*
 * Writes files through a hidden temporary file beside the target and reads files with checks, over
 * raw POSIX calls. A DurableFile keeps the temporary file's descriptor and both paths. open
 * creates the temporary file, write appends to it, and commit syncs it and renames it into place.
 * discard, or the destructor, unlinks the temporary file whenever a successful commit is not
 * reached. Every function reports failure as false, with strerror text in an optional out-string.
 */
#include "fileio/DurableFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taroba::fileio {

namespace {

// error may be null; the caller then learns only the bool.
void setError(std::string *error, const std::string &text)
{
    if (error)
        *error = text;
}

bool failWithErrno(std::string *error)
{
    // errno is read here at once, before another call can overwrite it.
    setError(error, systemReason(errno));
    return false;
}

// Examples: "a.txt" gives ".", "/a.txt" gives "/", and "d/e/a.txt" gives "d/e". Keeping the
// temporary file in this folder keeps the rename on one file system.
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t currentUmask()
{
    // The umask can only be read by setting it, so it is set to 0 and restored straight away.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

std::string systemReason(int e)
{
    return std::strerror(e);
}

DurableFile::~DurableFile()
{
    discard();
}

bool DurableFile::open(const std::string &path, std::string *error)
{
    // Reopening first drops any unfinished temporary file.
    discard();
    // For example, umask 022 gives 0644.
    mode_t mode = 0666 & ~currentUmask();
    struct stat st;
    // lstat rather than stat, so a link is seen as a link and never resolved.
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            setError(error, "is a symbolic link; nothing is written through it");
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            setError(error, "is not a regular file");
            return false;
        }
        // Keeps every permission bit of the replaced file, including setuid, setgid and sticky.
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return failWithErrno(error);
    }
    std::string pattern = folderOf(path) + "/." + fileNameOf(path) + ".taroba-XXXXXX";
    // mkostemp replaces the Xs in pattern in place and creates the file exclusively, so pattern
    // then holds the real temporary name.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return failWithErrno(error);
    // mkostemp creates the file as 0600. The final mode is set before any data, so the rename
    // installs the file with that mode.
    if (::fchmod(fd, mode) != 0) {
        // errno is saved before close and unlink can change it.
        const int e = errno;
        ::close(fd);
        ::unlink(pattern.c_str());
        setError(error, systemReason(e));
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_temp = pattern;
    return true;
}

bool DurableFile::write(const void *data, std::size_t size, std::string *error)
{
    if (m_fd < 0) {
        setError(error, systemReason(EBADF));
        return false;
    }
    const char *at = static_cast<const char *>(data);
    // Loops over short writes, and EINTR is retried.
    while (size > 0) {
        const ssize_t n = ::write(m_fd, at, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            // Any failure discards the temporary file. After a false, isOpen() is false and
            // commit() answers EBADF.
            discard();
            setError(error, systemReason(e));
            return false;
        }
        // A write with no progress is treated as EIO instead of looping forever.
        if (n == 0) {
            discard();
            setError(error, systemReason(EIO));
            return false;
        }
        at += n;
        size -= std::size_t(n);
    }
    return true;
}

bool DurableFile::commit(std::string *error, FolderSync folderSync)
{
    if (m_fd < 0) {
        setError(error, systemReason(EBADF));
        return false;
    }
    // The first error wins. close runs even after a failed fsync, so the descriptor is not leaked,
    // and m_fd is reset so discard never closes it twice.
    int e = 0;
    if (::fsync(m_fd) != 0)
        e = errno;
    if (::close(m_fd) != 0 && e == 0)
        e = errno;
    m_fd = -1;
    if (e == 0) {
        // A link put in the target's place since open() is replaced, never followed: rename
        // works on names.
        if (::rename(m_temp.c_str(), m_path.c_str()) != 0)
            e = errno;
    }
    // On any failure here the rename either never ran or failed, so the target keeps its old
    // content and only the temporary file is removed.
    if (e != 0) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
        setError(error, systemReason(e));
        return false;
    }
    m_temp.clear();
    // The rename is done, so only the folder sync can still fail. On false here, the target
    // already holds the new content.
    return folderSync == FolderSync::ByCaller || syncFolder(folderOf(m_path), error);
}

void DurableFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

bool writeFileDurably(const std::string &path, const void *data, std::size_t size, std::string *error,
                      DurableFile::FolderSync folderSync)
{
    DurableFile file;
    // The && chain stops at the first failure. The local file's destructor then removes any
    // temporary file.
    return file.open(path, error) && file.write(data, size, error) && file.commit(error, folderSync);
}

bool syncFolder(const std::string &folder, std::string *error)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failWithErrno(error);
    // Some file systems cannot sync a folder (EINVAL); the rename is as safe as they make it.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int e = errno;
    ::close(fd);
    if (!ok)
        setError(error, systemReason(e));
    return ok;
}

bool renameDurably(const std::string &from, const std::string &to, std::string *error)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return failWithErrno(error);
    if (!syncFolder(folderOf(to), error))
        return false;
    // When both names are in one folder, it is synced only once.
    return folderOf(from) == folderOf(to) || syncFolder(folderOf(from), error);
}

bool readRegularFile(const std::string &path, std::int64_t limit, std::string *out, ReadFailure *failure,
                     std::string *error)
{
    auto fail = [&](ReadFailure why, const std::string &text) {
        if (failure)
            *failure = why;
        setError(error, text);
        return false;
    };
    if (failure)
        *failure = ReadFailure::None;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        if (e == ELOOP)
            return fail(ReadFailure::Link, "is a symbolic link");
        if (e == ENOENT)
            return fail(ReadFailure::Missing, systemReason(e));
        return fail(ReadFailure::System, systemReason(e));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(ReadFailure::System, systemReason(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadFailure::NotRegular, "is not a regular file");
    }
    // Checked before allocating, so an oversized file costs no memory.
    if (st.st_size > limit) {
        ::close(fd);
        return fail(ReadFailure::TooLarge, "is too large");
    }
    std::string data;
    data.resize(std::size_t(st.st_size));
    std::size_t have = 0;
    // The buffer starts at the stat size and grows by 4096 bytes when full; reading stops when
    // read returns 0. For a 10-byte file: 10 bytes are read, the buffer is full and grows to 4106,
    // the next read returns 0, and the buffer is cut back to 10.
    for (;;) {
        if (have == data.size()) {
            // The file may have grown since fstat: read on, but never past the limit.
            if (std::int64_t(data.size()) > limit) {
                ::close(fd);
                return fail(ReadFailure::TooLarge, "is too large");
            }
            data.resize(data.size() + 4096);
        }
        const ssize_t n = ::read(fd, data.data() + have, data.size() - have);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            return fail(ReadFailure::System, systemReason(e));
        }
        if (n == 0)
            break;
        have += std::size_t(n);
    }
    ::close(fd);
    data.resize(have);
    // Catches growth past the limit that came within the last 4096-byte step.
    if (std::int64_t(have) > limit)
        return fail(ReadFailure::TooLarge, "is too large");
    // With a null out, the call only checks the file.
    if (out)
        *out = std::move(data);
    return true;
}

} // namespace taroba::fileio
