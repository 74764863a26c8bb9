#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace kestovar::host {

// A file written as git writes its lock files: into a temporary file in the target's folder, which takes
// the target's name only when every write and the close have succeeded. On any error, or when the object
// goes without commit, the temporary file is removed and the target is as it was. Where the file system
// allows it the temporary file has no name at all until commit, so that not even a killed process leaves
// one behind. A target that exists but is not a regular file (a folder, a device such as /dev/full, a
// FIFO) is refused: writing into it is not saving a file, and renaming over it would replace it. The
// temporary name is short and of a fixed length, so that it fits beside a target of any legal name.
//
// With Existing::keep the target's name is claimed atomically: the file takes it only when no file has it
// at that moment, and a file that is there, be it another program's made a moment before, is never
// replaced. Names chosen by the program (numbered screenshots, the sources of a folder) are written so.
enum class Existing { replace, keep };

// The system calls an OutputFile makes, each with the system's own signature and way of failing (-1 with
// errno), in one table so that a test can stand in for a file system without unnamed files, renameat2 or
// hard links, or one that fails at any step.
struct FileCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void* bytes, std::size_t count)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* path, struct stat* info)> stat;
    std::function<int(const char* path, struct stat* info)> lstat;
    std::function<int(int fromFolder, const char* from, int toFolder, const char* to, int flags)> linkat;
    std::function<int(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)>
        renameat2;
    std::function<int(const char* from, const char* to)> link;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;
};

// The host's own calls.
const FileCalls& systemFileCalls();

class OutputFile {
  public:
    // `calls` must outlive the file.
    explicit OutputFile(std::filesystem::path target, Existing existing = Existing::replace,
                        const FileCalls& calls = systemFileCalls());
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the temporary file. False with error() set when it cannot be.
    bool open();
    // Appends bytes; after the first failure it does nothing and keeps that error.
    void write(std::string_view bytes);
    bool failed() const { return !error_.empty(); }
    // Closes the temporary file and gives it the target's name. False with error() set, and nothing left
    // behind, when any step failed.
    bool commit() { return prepare() && publish(); }
    // The two halves of commit, for writing several files all or none: prepare puts the data on the disk
    // under a temporary name, publish renames it to the target (a step that does not fail on a sound file
    // system once prepare has succeeded for the same folder).
    bool prepare();
    bool publish();
    // After prepare: gives the file this name if no file has it (the name becomes the target), else
    // leaves everything as it is, the file still prepared, so that another name can be tried.
    enum class Claim { claimed, taken, failed };
    Claim claim(const std::filesystem::path& name);
    // Why it failed, naming the file: "cannot write out.png: No space left on device".
    const std::string& error() const { return error_; }
    const std::filesystem::path& target() const { return target_; }

  private:
    void fail(const std::string& reason);
    void discard();

    std::filesystem::path target_;
    Existing existing_;
    const FileCalls& calls_;
    std::filesystem::path temporary_; // empty while the temporary file has no name
    int fd_ = -1;
    std::string error_;
};

// Writes the whole file through an OutputFile. Returns an error text naming the file, empty on success.
std::string writeWholeFile(const std::filesystem::path& path, std::string_view bytes,
                           Existing existing = Existing::replace);

} // namespace kestovar::host
