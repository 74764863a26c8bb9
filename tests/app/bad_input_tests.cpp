// The program and its tools met with odd file types, files too large, full disks and hostile text, as a
// user's shell would hand them over: each run is a separate process in a folder of its own.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(KESTOVAR_FACTS_BINARY) && defined(KESTOVAR_PICTURE_BINARY)

namespace kestovar {
namespace {

using testing::TempDir;

struct BadInputCase {
    const char* name;
    // Run by bash in a folder holding data/ (a copy of the bundled data); $K, $F and $P are the program,
    // kestovar-facts and kestovar-picture.
    const char* script;
    int status;
    const char* message;                  // a part of what standard error must say
    std::vector<const char*> absent = {}; // what must not be left in the folder afterwards
};

void PrintTo(const BadInputCase& c, std::ostream* out) {
    *out << c.name;
}

struct Outcome {
    int status = -1;
    std::string errors;
};

Outcome run(const BadInputCase& c, const std::filesystem::path& dir) {
    std::filesystem::create_directory(dir / "data");
    for (const char* name :
         {"kestovar.dat", "kestovar.000", "kestovar.001", "kestovar.002", "kestovar.003", "kestovar.004"}) {
        std::filesystem::copy_file(std::filesystem::path(KESTOVAR_DATA_BUILD_DIR) / name,
                                   dir / "data" / name);
    }
    std::ofstream(dir / "case.sh") << c.script << "\n";
    const std::string command = "cd '" + dir.string() + "' && K='" + KESTOVAR_BINARY + "' F='" +
                                KESTOVAR_FACTS_BINARY + "' P='" + KESTOVAR_PICTURE_BINARY +
                                "' timeout 60 bash case.sh </dev/null 2>errors.txt >/dev/null";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream errors(dir / "errors.txt", std::ios::binary);
    std::ostringstream text;
    text << errors.rdbuf();
    outcome.errors = text.str();
    return outcome;
}

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, IsRefusedWithAMessageAndLeavesNothingHalfDone) {
    const BadInputCase& c = GetParam();
    TempDir dir;
    const Outcome outcome = run(c, dir.path());
    EXPECT_EQ(outcome.status, c.status) << outcome.errors;
    EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
    EXPECT_LT(outcome.errors.size(), 2000U) << "messages stay short whatever the input";
    for (const char* path : c.absent) {
        std::error_code error;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / path, error)))
            << path << " is left behind";
    }
    // Nothing half-written under a temporary name either.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " is a temporary file left behind";
    }
}

// The full-disk cases let a file grow to a kilobyte only, as a nearly full disk would.
#define FULL_DISK "trap '' XFSZ; ulimit -f 1; "

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::Values(
    BadInputCase{"PictureThatIsAFifo",
        R"(rm data/kestovar.003 && mkfifo data/kestovar.003 && $K --frontend headless --data-dir data --keys "Space Esc")",
        1, "Path/File access error"},
    BadInputCase{"PictureThatIsAFolder",
        R"(rm data/kestovar.000 && mkdir data/kestovar.000 && $K --frontend headless --data-dir data --keys "Space Esc")",
        1, "Path/File access error"},
    BadInputCase{"FactFileThatIsADanglingLink",
        R"(rm data/kestovar.dat && ln -s ../elsewhere.dat data/kestovar.dat && $K --frontend headless --data-dir data --keys "Space Esc")",
        1, "Path/File access error", {"elsewhere.dat"}},
    BadInputCase{"FactFileThatIsAFifo",
        R"(rm data/kestovar.dat && mkfifo data/kestovar.dat && $K --frontend headless --data-dir data --keys "Space Esc")",
        1, "Path/File access error"},
    BadInputCase{"ScreenshotIntoDevFull",
        R"($K --frontend headless --data-dir data --keys Space --screenshot /dev/full)", 1, "not a regular file"},
    BadInputCase{"ScriptedScreenshotThatFailsOnARunOutOfKeys",
        R"($K --frontend headless --data-dir data --keys "Space shot:/dev/full")", 1, "not a regular file"},
    BadInputCase{"TraceIntoDevFull",
        R"($K --frontend headless --data-dir data --keys "Space Esc" --trace /dev/full)", 1, "not a regular file"},
    BadInputCase{"ScreenshotOnAFullDisk",
        FULL_DISK R"($K --frontend headless --data-dir data --keys Space --screenshot shot.png)", 1, "File too large",
        {"shot.png"}},
    BadInputCase{"TraceOnAFullDisk",
        FULL_DISK R"($K --frontend headless --data-dir data --keys "$(printf 'Right Left %.0s' {1..400}) Esc" --trace trace.txt)",
        1, "File too large", {"trace.txt"}},
    BadInputCase{"KeyFileThatIsADevice",
        R"($K --frontend headless --data-dir data --keys-file /dev/zero)", 2, "not a regular file"},
    BadInputCase{"KeyFileOverAMegabyte",
        R"(truncate -s 2M keys.txt && $K --frontend headless --data-dir data --keys-file keys.txt)", 2, "2097152 bytes"},
    BadInputCase{"KeyTokenWithATerminalEscape",
        R"($K --frontend headless --data-dir data --keys $'\e]0;X\a')", 2, R"(\x1b]0;X\x07)"},
    BadInputCase{"PictureToolReadingAFolder", R"($P to-png /tmp out.png)", 1, "not a regular file", {"out.png"}},
    BadInputCase{"PictureToolDescribingAFolder", R"($P info /tmp)", 1, "not a regular file"},
    BadInputCase{"PictureToolDescribingADevice", R"($P info /dev/zero)", 1, "not a regular file"},
    BadInputCase{"PictureToolReadingAFifo", R"(mkfifo pipe && $P info pipe)", 1, "not a regular file"},
    BadInputCase{"PngThatIsAFifo", R"(mkfifo pipe.png && $P from-png pipe.png out.pic)", 1, "not a regular file",
        {"out.pic"}},
    BadInputCase{"PngIntoDevFull", R"($P to-png data/kestovar.000 /dev/full)", 1, "not a regular file"},
    BadInputCase{"PngOnAFullDisk", FULL_DISK R"($P to-png data/kestovar.000 map.png)", 1, "File too large",
        {"map.png"}},
    BadInputCase{"PngWhoseHeaderClaimsAHugeImage", R"(python3 - > big.png <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
header = struct.pack('>IIBBBBB', 8192, 8192, 8, 2, 0, 0, 0)
sys.stdout.buffer.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(b'')) + chunk(b'IEND', b''))
PY
$P from-png big.png out.pic)", 1, "larger than 320x200", {"out.pic"}},
    BadInputCase{"FactSheetOfAFolder", R"($F show /tmp TX)", 1, "not a regular file"},
    BadInputCase{"FactSheetOfADevice", R"($F show /dev/zero TX)", 1, "not a regular file"},
    BadInputCase{"UnpackOfAHugeSparseFile", R"(truncate -s 10G huge.dat && $F unpack huge.dat out)", 1,
        "10737418240 bytes", {"out/TX.toml"}},
    BadInputCase{"UnpackOnAFullDisk", "mkdir out && (" FULL_DISK R"($F unpack data/kestovar.dat out))", 1,
        "File too large", {"out/CA.toml", "out/TX.toml", "out/WY.toml"}},
    BadInputCase{"UnpackOverExistingSources",
        R"(mkdir out && echo mine > out/TX.toml && $F unpack data/kestovar.dat out; s=$?; grep -qx mine out/TX.toml || exit 9; exit $s)",
        1, "--force", {"out/CA.toml"}},
    BadInputCase{"PackOfATextThatTomlMisreads",
        R"(mkdir src && $F unpack data/kestovar.dat src && printf "''\xc5\xbe'''7" > src/TX.toml && $F pack src out.dat)",
        1, "outside a text in double quotes", {"out.dat"}},
    BadInputCase{"PackOfAFiftyMegabyteSource",
        R"(mkdir src && $F unpack data/kestovar.dat src && truncate -s 50M src/TX.toml && $F pack src out.dat)",
        1, "52428800 bytes", {"out.dat"}},
    BadInputCase{"PackOfAnOverWideValue",
        R"(mkdir src && $F unpack data/kestovar.dat src && grep -v '^capitol' src/TX.toml > TX.toml && { cat TX.toml; printf 'capitol = "'; head -c 200000 /dev/zero | tr '\0' x; printf '"\n'; } > src/TX.toml && $F pack src out.dat)",
        1, "(200000 bytes)", {"out.dat"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(BadInput, FactsUnpackReplacesSourcesOnlyWithForce) {
    TempDir dir;
    const Outcome outcome = run(BadInputCase{"force",
                                             "mkdir out && echo mine > out/TX.toml && $F unpack --force "
                                             "data/kestovar.dat out && grep -q Austin out/TX.toml",
                                             0, ""},
                                dir.path());
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
}

TEST(BadInput, APictureThatMayNotBeReadSaysSo) {
    TempDir dir;
    // Permissions do not stop root, so the program runs as nobody when the test runs as root.
    const std::string asUser = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string script = "chmod 0755 . && chmod 0755 data && chmod 0644 data/* && chmod 0000 "
                               "data/kestovar.003 && " +
                               asUser + "$K --frontend headless --data-dir data --keys \"Space Esc\"";
    const Outcome outcome = run(BadInputCase{"permission", script.c_str(), 1, ""}, dir.path());
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_NE(outcome.errors.find("Permission denied"), std::string::npos) << outcome.errors;
}

} // namespace
} // namespace kestovar

#endif
