#include "support/host_support.h"

#include "host/png.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace kestovar::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestovar-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(path_, error);
}

DiskFullAfter::DiskFullAfter(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

DiskFullAfter::~DiskFullAfter() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string testNameOf(std::string_view text) {
    std::string name;
    for (const char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name.empty() ? "_" : name;
}

host::Frame solidFrame(int width, int height, std::uint32_t colour) {
    host::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
    return frame;
}

void setPixel(host::Frame& frame, int x, int y, std::uint32_t colour) {
    frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                 static_cast<std::size_t>(x)] = colour;
}

host::Frame readPngFrame(const std::filesystem::path& path) {
    host::PngImage image;
    host::Frame frame;
    if (!host::readPng(path, image).empty()) {
        return frame;
    }
    frame.width = image.width;
    frame.height = image.height;
    frame.pixels.resize(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        frame.pixels[i] = image.pixels[i] & 0xFFFFFF;
    }
    return frame;
}

namespace {

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

RunResult runProcess(const std::filesystem::path& dataDir, const std::string& keys,
                     const std::vector<std::string>& extraArguments) {
    TempDir out;
    // --no-config: the settings file of whoever runs the tests has no say in them.
    std::string command = shellQuote(KESTOVAR_BINARY) + " --no-config --frontend headless --data-dir " +
                          shellQuote(dataDir.string()) + " --keys " + shellQuote(keys) + " --trace " +
                          shellQuote((out / "trace.txt").string()) + " --screenshot " +
                          shellQuote((out / "shot.png").string());
    for (const auto& argument : extraArguments) {
        command += " " + shellQuote(argument);
    }
    command += " </dev/null 2>" + shellQuote((out / "errors.txt").string());
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    for (std::string& line : readLines(out / "trace.txt")) {
        if (line.rfind("say ", 0) == 0) {
            result.said.push_back(line.substr(4));
        } else {
            result.trace.push_back(std::move(line));
        }
    }
    result.screenshot = readPngFrame(out / "shot.png");
    std::ifstream errors(out / "errors.txt");
    std::ostringstream text;
    text << errors.rdbuf();
    result.errors = text.str();
    return result;
}

CommandResult runCommand(const std::vector<std::string>& arguments, const std::string& environment) {
    TempDir out;
    std::string command = environment;
    for (const auto& argument : arguments) {
        command += " " + shellQuote(argument);
    }
    command += " </dev/null >" + shellQuote((out / "out.txt").string()) + " 2>" +
               shellQuote((out / "errors.txt").string());
    const int raw = std::system(command.c_str());
    CommandResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readText(out / "out.txt");
    result.errors = readText(out / "errors.txt");
    return result;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> fileNamesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t countLines(const std::vector<std::string>& lines, const std::string& line) {
    std::size_t n = 0;
    for (const auto& l : lines) {
        n += l == line ? 1 : 0;
    }
    return n;
}

std::vector<std::string> eventsOf(const std::vector<std::string>& trace,
                                  std::initializer_list<std::string_view> kinds) {
    std::vector<std::string> events;
    for (const std::string& line : trace) {
        const std::string_view kind = std::string_view(line).substr(0, line.find(' '));
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
            events.push_back(line);
        }
    }
    return events;
}

std::vector<std::string> lastLines(const std::vector<std::string>& lines, std::size_t count) {
    const std::size_t from = lines.size() > count ? lines.size() - count : 0;
    return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

} // namespace kestovar::testing
