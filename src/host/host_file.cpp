#include "host/host_file.h"

#include "host/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestovar::host {

namespace {

HostFileError errorOfOpen(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return HostFileError::notFound;
    case EACCES:
    case EPERM:
        return HostFileError::permissionDenied;
    case ENXIO: // a socket, which open refuses
    case ENODEV:
        return HostFileError::notRegular;
    default:
        return HostFileError::readError;
    }
}

template <typename Bytes>
HostFileRead readInto(const std::filesystem::path& path, std::size_t maxBytes, Bytes& bytes,
                      OverBound overBound) {
    bytes.clear();
    HostFileRead read;
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        read.systemError = errno;
        read.error = errorOfOpen(read.systemError);
        return read;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        read.systemError = errno;
        read.error = HostFileError::readError;
        return read;
    }
    read.fileSize = static_cast<std::uint64_t>(info.st_size);
    if (!S_ISREG(info.st_mode)) {
        read.error = HostFileError::notRegular;
        return read;
    }
    if (overBound == OverBound::refuse && read.fileSize > maxBytes) {
        read.error = HostFileError::tooLarge;
        return read;
    }
    // One byte more than the bound tells a file that grew, or whose size the system does not know, from one
    // that fits. The buffer grows as the bytes come, from the size the file system gives, so that the bound
    // is never allocated for a small file; the first size is at most the limit, so it fits a size_t (32 bits
    // in the browser) whatever the file's.
    const std::size_t limit = overBound == OverBound::refuse ? maxBytes + 1 : maxBytes;
    constexpr std::size_t firstChunk = std::size_t{64} * 1024;
    std::size_t got = 0;
    bytes.resize(static_cast<std::size_t>(
        std::min<std::uint64_t>(limit, std::max<std::uint64_t>(read.fileSize + 1, firstChunk))));
    while (got < limit) {
        if (got == bytes.size()) {
            bytes.resize(std::min(limit, bytes.size() * 2));
        }
        const ssize_t n = ::read(file.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            read.systemError = errno;
            read.error = HostFileError::readError;
            bytes.clear();
            return read;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        read.error = HostFileError::tooLarge;
        read.fileSize = std::max<std::uint64_t>(read.fileSize, got);
        bytes.clear();
        return read;
    }
    bytes.resize(got);
    return read;
}

} // namespace

HostFileRead readHostFile(const std::filesystem::path& path, std::size_t maxBytes,
                          std::vector<std::uint8_t>& bytes, OverBound overBound) {
    return readInto(path, maxBytes, bytes, overBound);
}

HostFileRead readHostFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes,
                          OverBound overBound) {
    return readInto(path, maxBytes, bytes, overBound);
}

std::string describeHostFileError(const HostFileRead& read, std::size_t maxBytes) {
    switch (read.error) {
    case HostFileError::none:
        return "read";
    case HostFileError::notFound:
        return "no such file";
    case HostFileError::permissionDenied:
        return "permission denied";
    case HostFileError::notRegular:
        return "not a regular file";
    case HostFileError::tooLarge:
        return "it is " + std::to_string(read.fileSize) + " bytes, more than the " +
               std::to_string(maxBytes) + " it may have";
    case HostFileError::readError:
        return read.systemError != 0 ? std::string(std::strerror(read.systemError)) : "read error";
    }
    return "read error";
}

} // namespace kestovar::host
