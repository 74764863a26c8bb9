#include "host/output_file.h"

#include "host/message_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kestovar::host {

const FileCalls& systemFileCalls() {
    static const FileCalls calls{
        // open takes its mode as a C variadic argument, which only a call can pass on.
        .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        .write = ::write,
        .fsync = ::fsync,
        .close = ::close,
        .stat = ::stat,
        .lstat = ::lstat,
        .linkat = ::linkat,
        .renameat2 = ::renameat2,
        .link = ::link,
        .rename = ::rename,
        .unlink = ::unlink,
    };
    return calls;
}

namespace {

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

// A temporary name beside the target: short and of one length whatever the target's name, so that it fits
// in the folder wherever the target's own name does.
std::filesystem::path temporaryName(const std::filesystem::path& target, std::random_device& random) {
    char name[32];
    std::snprintf(name, sizeof name, ".kestovar-%08x%08x.tmp", static_cast<unsigned>(random()),
                  static_cast<unsigned>(random()));
    return folderOf(target) / name;
}

// A named temporary file beside the target, for file systems without unnamed ones.
int createNamedTemporary(const FileCalls& calls, const std::filesystem::path& target,
                         std::filesystem::path& name) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(target, random);
        // O_EXCL: never take over a file that is there already, be it another writer's temporary file.
        const int fd = calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool unsupported(int error) {
    // ENOTSUP and EOPNOTSUPP are one number on Linux and two on other systems.
    // NOLINTNEXTLINE(misc-redundant-expression)
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP || error == EPERM;
}

// Gives the file `from` the name `to` only when no file has it, in one step: a rename that refuses to
// replace, else (where the file system cannot) a hard link and the removal of the old name. A file system
// with neither (some network and FUSE ones) gets a look before the rename, which a writer racing in between
// could still beat. 0, or -1 with errno EEXIST when the name is taken.
int renameWithoutReplacing(const FileCalls& calls, const std::filesystem::path& from,
                           const std::filesystem::path& to) {
    if (calls.renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (!unsupported(errno)) {
        return -1;
    }
    if (calls.link(from.c_str(), to.c_str()) == 0) {
        calls.unlink(from.c_str());
        return 0;
    }
    if (!unsupported(errno)) {
        return -1;
    }
    struct stat info {};
    if (calls.lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return calls.rename(from.c_str(), to.c_str());
}

} // namespace

OutputFile::OutputFile(std::filesystem::path target, Existing existing, const FileCalls& calls)
    : target_(std::move(target)), existing_(existing), calls_(calls) {}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::fail(const std::string& reason) {
    if (error_.empty()) {
        error_ = "cannot write " + printable(target_.string()) + ": " + reason;
    }
    discard();
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        calls_.close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        calls_.unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool OutputFile::open() {
    struct stat info {};
    // Only a replacing file can land on a folder or a device; a kept one never takes a name in use.
    if (existing_ == Existing::replace && calls_.stat(target_.c_str(), &info) == 0 &&
        !S_ISREG(info.st_mode)) {
        fail("it is not a regular file");
        return false;
    }
    // An unnamed file in the target's folder, linked in at commit: nothing is left if the process dies.
    fd_ = calls_.open(folderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        fd_ = createNamedTemporary(calls_, target_, temporary_);
    }
    if (fd_ < 0) {
        fail(std::strerror(errno));
        return false;
    }
    return true;
}

void OutputFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed()) {
        return;
    }
    while (!bytes.empty()) {
        const ssize_t n = calls_.write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail(n < 0 ? std::strerror(errno) : "the disk took nothing");
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool OutputFile::prepare() {
    if (fd_ < 0 || failed()) {
        if (!failed()) {
            fail("it was never opened");
        }
        return false;
    }
    // The data must be on the disk before the name points at it, or a crash could leave an empty file
    // under the target's name.
    if (calls_.fsync(fd_) != 0 && errno != EINVAL) {
        fail(std::strerror(errno));
        return false;
    }
    if (temporary_.empty()) {
        // Give the unnamed file a name of its own first: linkat cannot replace an existing target.
        std::filesystem::path named;
        std::random_device random;
        const std::string fdPath = "/proc/self/fd/" + std::to_string(fd_);
        int linked = -1;
        for (int attempt = 0; attempt < 100 && linked != 0; ++attempt) {
            named = temporaryName(target_, random);
            linked = calls_.linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno != EEXIST) {
                break;
            }
        }
        if (linked != 0) {
            fail(std::strerror(errno));
            return false;
        }
        temporary_ = named;
    }
    const int closed = calls_.close(fd_);
    fd_ = -1;
    if (closed != 0) {
        fail(std::strerror(errno));
        return false;
    }
    return true;
}

bool OutputFile::publish() {
    if (existing_ == Existing::keep) {
        const Claim claimed = claim(target_);
        if (claimed == Claim::taken) {
            fail("it is there already");
        }
        return claimed == Claim::claimed;
    }
    if (failed() || temporary_.empty() || fd_ >= 0) {
        if (!failed()) {
            fail("it was not prepared");
        }
        return false;
    }
    if (calls_.rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(std::strerror(errno));
        return false;
    }
    temporary_.clear();
    return true;
}

OutputFile::Claim OutputFile::claim(const std::filesystem::path& name) {
    if (failed() || temporary_.empty() || fd_ >= 0) {
        if (!failed()) {
            fail("it was not prepared");
        }
        return Claim::failed;
    }
    if (renameWithoutReplacing(calls_, temporary_, name) != 0) {
        if (errno == EEXIST) {
            return Claim::taken;
        }
        target_ = name;
        fail(std::strerror(errno));
        return Claim::failed;
    }
    target_ = name;
    temporary_.clear();
    return Claim::claimed;
}

std::string writeWholeFile(const std::filesystem::path& path, std::string_view bytes, Existing existing) {
    OutputFile file(path, existing);
    if (file.open()) {
        file.write(bytes);
        file.commit();
    }
    return file.error();
}

} // namespace kestovar::host
