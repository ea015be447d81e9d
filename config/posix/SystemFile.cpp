// SPDX-License-Identifier: MIT
// The settings file's system calls on POSIX: whole-file reads, crash-safe replacement, iconv.
#include "config/SystemFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace profile {

namespace {

// Takes errno first so that nothing can change it before it is read.
std::string describe(int errorNumber, const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errorNumber);
}

// Closes a descriptor once, whatever path the caller leaves by.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The path that a write has to replace: the final target of a chain of symbolic links
// (which need not exist yet), or path itself.
bool resolveLinks(const std::string& path, std::string& resolved, std::string& error)
{
    resolved = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(resolved.c_str(), target.data(), target.size());
        if (length < 0) {
            error = describe(errno, "cannot read the link", resolved);
            return false;
        }
        target.resize(static_cast<std::size_t>(length));
        if (!target.empty() && target.front() == '/')
            resolved = target;
        else
            resolved = directoryOf(resolved) + "/" + target;
    }
    error = describe(ELOOP, "cannot follow the links of", path);
    return false;
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string baseNameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// The names of this program's temporary files beside target start with this.
std::string temporaryPrefix(const std::string& target)
{
    return "." + baseNameOf(target) + ".tmp-";
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where files cannot be locked, a temporary file this old is taken as left behind: no write
// of the settings takes anywhere near that long.
constexpr time_t kUnlockableStaleSeconds = 3600;

void removeIfStale(int directory, const char* name)
{
    FileDescriptor fd(::openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (fd.valid() && ::fstat(fd.get(), &opened) == 0 && !S_ISREG(opened.st_mode))
        return;
    bool stale = false;
    if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
        stale = true;
    } else if (!fd.valid() || errno != EWOULDBLOCK) {
        struct stat st {};
        stale = ::fstatat(directory, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && std::time(nullptr) - st.st_mtime > kUnlockableStaleSeconds;
    }
    if (!stale)
        return;
    // Only the file that was examined: the name may have been renamed over the target since.
    struct stat named {};
    if (fd.valid() && (::fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(named, opened)))
        return;
    ::unlinkat(directory, name, 0);
}

void removeStaleTemporariesOf(const std::string& target)
{
    const std::string prefix = temporaryPrefix(target);
    DIR* directory = ::opendir(directoryOf(target).c_str());
    if (directory == nullptr)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            removeIfStale(::dirfd(directory), entry->d_name);
    }
    ::closedir(directory);
}

// Creates a new file beside target that nobody else can have opened (O_EXCL) and locks it
// for as long as it is open, which marks it as a write in progress.
int createTemporary(const std::string& target, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const std::string prefix = directoryOf(target) + "/" + temporaryPrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath =
            prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(random());
        FileDescriptor fd(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd.valid()) {
            if (errno != EEXIST)
                return -1;
            continue;
        }
        // A file system without locks leaves the file unlocked; others then go by its age.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            continue; // another writer's clean-up took it for stale and removes it
        // Between the open and the lock, that clean-up may already have removed the name.
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd.get(), &opened) != 0 || ::lstat(tempPath.c_str(), &named) != 0 || !sameFile(opened, named))
            continue;
        return fd.release();
    }
    errno = EEXIST;
    return -1;
}

} // namespace

ReadResult readFileBytes(const std::string& path, std::string& bytes, std::string& error)
{
    bytes.clear();
    // O_NONBLOCK: a FIFO in the file's place must not hang the program.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return ReadResult::Missing;
        error = describe(errno, "cannot open", path);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = describe(errno, "cannot examine", path);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = describe(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, "cannot read", path);
        return ReadResult::Failed;
    }
    // The size is a hint only: the file may change while it is read.
    std::size_t done = 0;
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    for (;;) {
        if (done == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = describe(errno, "cannot read", path);
            bytes.clear();
            return ReadResult::Failed;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return ReadResult::Ok;
}

void removeStaleTemporaries(const std::string& path)
{
    std::string target;
    std::string error;
    if (resolveLinks(path, target, error))
        removeStaleTemporariesOf(target);
}

bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string& error)
{
    std::string target;
    if (!resolveLinks(path, target, error))
        return false;

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = describe(S_ISDIR(old.st_mode) ? EISDIR : EINVAL, "cannot replace", target);
        return false;
    }
    // A rename in a writable directory would replace even a file its owner made read-only;
    // the owner's mode bits decide, for root as for anyone.
    if (exists && (old.st_mode & S_IWUSR) == 0) {
        error = describe(EACCES, "cannot replace the read-only file", target);
        return false;
    }
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        error = describe(errno, "cannot replace", target);
        return false;
    }

    removeStaleTemporariesOf(target);
    std::string tempPath;
    // Stays open, and so locked, until the rename: see removeStaleTemporaries.
    FileDescriptor fd(createTemporary(target, tempPath));
    if (!fd.valid()) {
        error = describe(errno, "cannot create a temporary file for", target);
        return false;
    }
    const auto fail = [&](const char* what) {
        error = describe(errno, what, tempPath);
        ::unlink(tempPath.c_str());
        return false;
    };
    // Without this the new file would get 0666 less the umask instead of the user's choice.
    if (exists && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        return fail("cannot set the permissions of");
    if (!writeAll(fd.get(), bytes))
        return fail("cannot write");
    if (::fsync(fd.get()) != 0)
        return fail("cannot flush");
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        error = describe(errno, "cannot rename the temporary file over", target);
        ::unlink(tempPath.c_str());
        return false;
    }
    fd.reset();
    // Makes the rename itself durable; the new content is in place either way, so a
    // directory that cannot be flushed is no failure of the write.
    FileDescriptor directory(::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid())
        ::fsync(directory.get());
    return true;
}

namespace {

const auto kNoConverter = reinterpret_cast<iconv_t>(-1);

} // namespace

Cp932Converter::Cp932Converter()
    : m_handle(iconv_open("UTF-8", "CP932"))
{
}

Cp932Converter::~Cp932Converter()
{
    if (available())
        iconv_close(static_cast<iconv_t>(m_handle));
}

bool Cp932Converter::available() const
{
    return static_cast<iconv_t>(m_handle) != kNoConverter;
}

Cp932Converter::Step Cp932Converter::convert(char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft)
{
    if (iconv(static_cast<iconv_t>(m_handle), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
        return Step::Done;
    return errno == E2BIG ? Step::OutputFull : Step::BadInput;
}

void Cp932Converter::reset()
{
    iconv(static_cast<iconv_t>(m_handle), nullptr, nullptr, nullptr, nullptr);
}

} // namespace profile
