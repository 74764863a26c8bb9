/*
 * Runs probeDisplays against Unix sockets made in a temporary folder, checking both its verdict
 * and the reason it gives, and runs xDisplayPlace on display strings alone. FakeDisplayServer
 * plays the X server or the Wayland compositor: its constructor returns with the socket already
 * listening, a thread of its own deals with the clients, and its destructor wakes that thread
 * through a pipe and joins it. Where a test wants a server, it builds it before the probe, since
 * the socket file is what the probe looks for. Temporary folders are declared before the servers
 * in them, so that a server is gone before its folder is.
 */
#include "launcher/display_probe.h"
#include "support/host_support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kestovar::frontends {
namespace {

using namespace std::chrono_literals;

// A display's server on a Unix socket, answering the first thing it is sent in one way: with the given
// bytes, not at all, or by closing the connection.
class FakeDisplayServer {
  public:
    // After bytes the connection is closed too, so the client sees the answer and then the end of
    // the stream; silence is the one answer that keeps it open.
    enum class Answer { bytes, silence, close };

    FakeDisplayServer(std::filesystem::path path, Answer answer, std::string bytes = {})
        : path_(std::move(path)), answer_(answer), bytes_(std::move(bytes)) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and the copy stops one byte short of sun_path, so the path
        // ends in a null byte whatever its length.
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        // bind makes the socket file and listen lets clients queue, so a probe right after the
        // constructor can connect even if the thread has not reached poll yet.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0 || ::pipe(stop_.data()) != 0) {
            throw std::runtime_error("the fake display server cannot listen on " + path_.string());
        }
        // Started last, when the listener, the pipe and the answer that serve() reads are all set.
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeDisplayServer() {
        // One byte makes the pipe's reading end readable, which wakes the poll in serve(). The
        // join has to come before the closing, or the thread could still be using the descriptors.
        [[maybe_unused]] const auto written = ::write(stop_[1], "x", 1);
        thread_.join();
        for (const int fd : {listener_, stop_[0], stop_[1]}) {
            ::close(fd);
        }
    }
    FakeDisplayServer(const FakeDisplayServer&) = delete;
    FakeDisplayServer& operator=(const FakeDisplayServer&) = delete;

  private:
    void serve() {
        std::vector<int> clients;
        for (;;) {
            std::array<pollfd, 2> fds{pollfd{listener_, POLLIN, 0}, pollfd{stop_[0], POLLIN, 0}};
            // The wait has no time limit, so the pipe is what ends it. Its event is looked at
            // first: a client waiting at the same moment is not served any more.
            if (::poll(fds.data(), fds.size(), -1) < 0 || fds[1].revents) {
                break;
            }
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            std::array<char, 64> greeting{};
            // What the client sent is read but not looked at. Closing with it unread could reach
            // the client as a reset instead of a plain end of the stream.
            [[maybe_unused]] const auto got = ::recv(client, greeting.data(), greeting.size(), 0);
            if (answer_ == Answer::bytes) {
                // With MSG_NOSIGNAL a client that has already gone makes send fail, where SIGPIPE
                // would otherwise end the whole test program.
                [[maybe_unused]] const auto sent = ::send(client, bytes_.data(), bytes_.size(), MSG_NOSIGNAL);
            }
            // Closing a silent connection would turn this case into the closing one, so it is kept
            // until the server stops and the probe has to run into its own time limit.
            if (answer_ == Answer::silence) {
                clients.push_back(client); // kept open, unanswered
            } else {
                ::close(client);
            }
        }
        for (const int client : clients) {
            ::close(client);
        }
    }

    std::filesystem::path path_;
    Answer answer_;
    std::string bytes_;
    int listener_ = -1;
    std::array<int, 2> stop_{-1, -1};
    std::thread thread_;
};

// A socket file that nothing listens on any more, as a display server that died leaves it.
void leaveStaleSocket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // bind makes the file and close does not remove it, so a later connect finds the path but is
    // refused. ASSERT_EQ needs a void function, and a failure leaves just this helper, not the
    // test that called it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

struct ProbeCase {
    const char* name;
    std::optional<FakeDisplayServer::Answer> answer; // none: no server at all
    std::string bytes;
    bool answers;
    std::string why; // a piece of it
};

TEST(ProbeDisplays, AnXDisplayIsOneWhoseServerAnswersItsSetUp) {
    // A refusal counts as an answer, since it shows that a server is there. The byte strings are
    // given their length because they hold zeros, at which a bare literal would end.
    const std::vector<ProbeCase> cases = {
        {"success", FakeDisplayServer::Answer::bytes, std::string("\x01\0\x0b\0", 4), true,
         "DISPLAY \":5\" answers"},
        {"refused for want of authorisation", FakeDisplayServer::Answer::bytes,
         std::string("\0\x10\x0b\0", 4), true, "answers"},
        {"silent", FakeDisplayServer::Answer::silence, "", false, "does not answer at "},
        {"closes", FakeDisplayServer::Answer::close, "", false, "the connection was closed unanswered"},
        {"not X", FakeDisplayServer::Answer::bytes, "HTTP/1.1 400", false,
         "the answer is not its protocol's"},
        {"nothing there", std::nullopt, "", false, "No such file or directory"},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        std::optional<FakeDisplayServer> server;
        if (c.answer) {
            server.emplace(dir / "X5", *c.answer, c.bytes);
        }
        // Display 5 is looked for as the file X5 in the folder given last. The 200 ms bound how
        // long the silent case takes.
        const DisplayProbe probe = probeDisplays(":5", nullptr, nullptr, 200ms, dir.path().string());
        EXPECT_EQ(probe.answers, c.answers) << probe.why;
        EXPECT_NE(probe.why.find(c.why), std::string::npos) << probe.why;
    }
    testing::TempDir dir;
    leaveStaleSocket(dir / "X7");
    // The screen number after the dot does not change the file: ":7.0" leads to X7.
    const DisplayProbe stale = probeDisplays(":7.0", nullptr, nullptr, 200ms, dir.path().string());
    EXPECT_FALSE(stale.answers);
    EXPECT_NE(stale.why.find("Connection refused"), std::string::npos) << stale.why;
}

TEST(ProbeDisplays, WaylandIsAskedWhereXDoesNotAnswerAndEachReasonIsKept) {
    testing::TempDir dir;
    const FakeDisplayServer compositor(dir / "wayland-1", FakeDisplayServer::Answer::bytes,
                                       std::string("\x02\0\0\0\0\0\x0c\0", 8));
    const std::string runtime = dir.path().string();
    // There is no X9 in the folder, so the X display fails first; once the compositor answers,
    // that failure is left out of the reason, which is compared whole.
    const DisplayProbe both = probeDisplays(":9", "wayland-1", runtime.c_str(), 200ms, runtime);
    EXPECT_TRUE(both.answers) << both.why;
    EXPECT_EQ(both.why, "WAYLAND_DISPLAY \"wayland-1\" answers");

    const DisplayProbe absolute =
        probeDisplays(nullptr, (dir / "wayland-1").c_str(), nullptr, 200ms, runtime);
    EXPECT_TRUE(absolute.answers) << "an absolute path needs no runtime folder: " << absolute.why;

    const DisplayProbe neither = probeDisplays(":9", "wayland-2", runtime.c_str(), 200ms, runtime);
    EXPECT_FALSE(neither.answers);
    EXPECT_NE(neither.why.find("DISPLAY \":9\" does not answer"), std::string::npos) << neither.why;
    EXPECT_NE(neither.why.find("; WAYLAND_DISPLAY \"wayland-2\" does not answer"), std::string::npos)
        << neither.why;

    // The compositor does listen in the folder given last, but that one is for X sockets and does
    // not stand in for a missing runtime folder.
    const DisplayProbe noRuntime = probeDisplays(nullptr, "wayland-1", nullptr, 200ms, runtime);
    EXPECT_FALSE(noRuntime.answers);
    EXPECT_NE(noRuntime.why.find("XDG_RUNTIME_DIR is not set"), std::string::npos) << noRuntime.why;

    // An empty DISPLAY counts as unset, just like a null one.
    const DisplayProbe none = probeDisplays("", nullptr, nullptr, 200ms, runtime);
    EXPECT_FALSE(none.answers);
    EXPECT_EQ(none.why, "neither DISPLAY nor WAYLAND_DISPLAY is set");
}

TEST(XDisplayPlace, ReadsTheDisplayVariableAsXlibDoes) {
    struct Case {
        std::string display;
        XDisplayPlace::Kind kind;
        int number;
        std::string host;
        std::string problem; // a piece of it; empty: none
    };
    using Kind = XDisplayPlace::Kind;
    // "unix" before the colon means a local socket, localhost and numeric addresses mean TCP, and
    // a host name that would have to be looked up is left unprobed. The limit of 59535 fits X's
    // TCP ports, 6000 plus the display number: 6000 + 59535 = 65535, the highest port.
    const std::vector<Case> cases = {
        {":0", Kind::local, 0, "", ""},
        {":1.0", Kind::local, 1, "", ""},
        {"unix:3", Kind::local, 3, "", ""},
        {"unix/:4", Kind::local, 4, "", ""},
        {"localhost:10.0", Kind::tcp, 10, "127.0.0.1", ""},
        {"192.168.7.2:0", Kind::tcp, 0, "192.168.7.2", ""},
        {"[::1]:2", Kind::tcp, 2, "::1", ""},
        {"tcp/127.0.0.1:1", Kind::tcp, 1, "127.0.0.1", ""},
        {"desk.example:0", Kind::unprobed, 0, "desk.example", ""},
        {"nocolon", Kind::local, 0, "", "no display number"},
        {":x", Kind::local, 0, "", "not a whole number"},
        {":99999", Kind::local, 0, "", "from 0 to 59535"},
        {":", Kind::local, 0, "", "display number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        const XDisplayPlace place = xDisplayPlace(c.display);
        // For a string with a problem the kind, number and host in the row are fillers and are not
        // compared.
        if (!c.problem.empty()) {
            EXPECT_NE(place.problem.find(c.problem), std::string::npos) << place.problem;
            continue;
        }
        EXPECT_EQ(place.problem, "");
        EXPECT_EQ(place.kind, c.kind);
        EXPECT_EQ(place.number, c.number);
        EXPECT_EQ(place.host, c.host);
    }
}

} // namespace
} // namespace kestovar::frontends
