#pragma once

#include "host/rgb_frame.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// What tests of every layer use: temporary folders, files, frames and whole programs run as processes.
namespace kestovar::testing {

// A parameterised test case's name from its own words: letters and digits kept, everything else '_'
// ("char:H" gives "char_H"), so that test lists read as the cases do.
std::string testNameOf(std::string_view text);

// A fresh folder under the system's temporary directory, removed with its contents at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// The file system refuses writes past this many bytes, as a full disk does, for as long as it lives (the
// write fails with EFBIG, SIGXFSZ ignored, instead of killing the test).
class DiskFullAfter {
  public:
    explicit DiskFullAfter(rlim_t bytes);
    ~DiskFullAfter();
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);

// A frame of one colour, and one pixel of a frame changed.
host::Frame solidFrame(int width, int height, std::uint32_t colour);
void setPixel(host::Frame& frame, int x, int y, std::uint32_t colour);

// A whole run of the program as a separate process.
struct RunResult {
    int status = -1;
    std::vector<std::string> trace; // the machine's events: every line of --trace but the "say" lines
    std::vector<std::string> said;  // the text of each "say" line
    host::Frame screenshot;
    std::string errors;
};
RunResult runProcess(const std::filesystem::path& dataDir, const std::string& keys,
                     const std::vector<std::string>& extraArguments = {});
host::Frame readPngFrame(const std::filesystem::path& path);
std::size_t countLines(const std::vector<std::string>& lines, const std::string& line);
// The lines of a trace of these kinds of event (the line's first word: "key", "load", "bell", ...), in
// their order: what a test checks of a run, whatever other events are traced beside them.
std::vector<std::string> eventsOf(const std::vector<std::string>& trace,
                                  std::initializer_list<std::string_view> kinds);
// The last `count` lines, or all of them when there are fewer.
std::vector<std::string> lastLines(const std::vector<std::string>& lines, std::size_t count);

// Any program run with these arguments (each quoted for the shell), standard input empty; `environment` is
// put before the command as it stands ("HOME=/tmp/x").
struct CommandResult {
    int status = -1;
    std::string out;
    std::string errors;
};
CommandResult runCommand(const std::vector<std::string>& arguments, const std::string& environment = {});
std::string readText(const std::filesystem::path& path);
// The names of the files in a folder, sorted: what a run left on disk.
std::vector<std::string> fileNamesIn(const std::filesystem::path& dir);

} // namespace kestovar::testing
