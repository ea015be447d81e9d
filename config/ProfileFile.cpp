// File access for the profile: whole-file reads and crash-safe replacement over POSIX calls.
#include "config/ProfileFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace profile {

namespace {

// Takes errno first so that nothing can change it before it is read.
std::string Describe(int errorNumber, const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errorNumber);
}

// Closes a descriptor once, whatever path the caller leaves by.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Closes now and reports the result: a failed close can mean lost data.
    int Close()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }
    void Reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

std::string DirectoryOf(const std::string& path)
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
bool ResolveLinks(const std::string& path, std::string& resolved, std::string& error)
{
    resolved = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(resolved.c_str(), target.data(), target.size());
        if (length < 0) {
            error = Describe(errno, "cannot read the link", resolved);
            return false;
        }
        target.resize(static_cast<std::size_t>(length));
        if (!target.empty() && target.front() == '/')
            resolved = target;
        else
            resolved = DirectoryOf(resolved) + "/" + target;
    }
    error = Describe(ELOOP, "cannot follow the links of", path);
    return false;
}

bool WriteAll(int fd, const std::string& bytes)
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

// Creates a new file beside target that nobody else can have opened (O_EXCL).
int CreateTemporary(const std::string& target, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const std::string directory = DirectoryOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = directory + "/." + base + ".tmp-" + std::to_string(::getpid()) + "-"
                   + std::to_string(counter++) + "-" + std::to_string(random());
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

ReadResult ReadFileBytes(const std::string& path, std::string& bytes, std::string& error)
{
    bytes.clear();
    // O_NONBLOCK: a FIFO in the file's place must not hang the program.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) {
        if (errno == ENOENT)
            return ReadResult::Missing;
        error = Describe(errno, "cannot open", path);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        error = Describe(errno, "cannot examine", path);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = Describe(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, "cannot read", path);
        return ReadResult::Failed;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = Describe(errno, "cannot read", path);
            bytes.clear();
            return ReadResult::Failed;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return ReadResult::Ok;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, std::string& error)
{
    std::string target;
    if (!ResolveLinks(path, target, error))
        return false;

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = Describe(S_ISDIR(old.st_mode) ? EISDIR : EINVAL, "cannot replace", target);
        return false;
    }

    std::string tempPath;
    FileDescriptor fd(CreateTemporary(target, tempPath));
    if (!fd.Valid()) {
        error = Describe(errno, "cannot create a temporary file for", target);
        return false;
    }
    const auto fail = [&](const char* what) {
        error = Describe(errno, what, tempPath);
        fd.Reset();
        ::unlink(tempPath.c_str());
        return false;
    };
    // Without this the new file would get 0666 less the umask instead of the user's choice.
    if (exists && ::fchmod(fd.Get(), old.st_mode & 07777) != 0)
        return fail("cannot set the permissions of");
    if (!WriteAll(fd.Get(), bytes))
        return fail("cannot write");
    if (::fsync(fd.Get()) != 0)
        return fail("cannot flush");
    if (fd.Close() != 0) {
        error = Describe(errno, "cannot close", tempPath);
        ::unlink(tempPath.c_str());
        return false;
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        error = Describe(errno, "cannot rename the temporary file over", target);
        ::unlink(tempPath.c_str());
        return false;
    }
    // Makes the rename itself durable; the new content is in place either way, so a
    // directory that cannot be flushed is no failure of the write.
    FileDescriptor directory(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Valid())
        ::fsync(directory.Get());
    return true;
}

} // namespace profile
