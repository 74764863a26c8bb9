/*
 * Runs Speech against a fake server in a temporary directory and checks what the server receives
 * and what Speech reports. Texts go in through say, travel over the socket on Speech's own thread,
 * and are awaited at the server; reports come back through a callback into Lines. The cases cover
 * normal speaking, texts that overtake each other, servers that misbehave, ending during a wait,
 * and a service that cannot be reached. The server and Lines are declared before the Speech that
 * uses them, so that Speech is destroyed first.
 */
#include "frontends/speech/fake_speech_server.h"
#include "frontends/speech/speech.h"
#include "support/host_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace kestovar::frontends::speech {
namespace {

using testing::FakeSpeechServer;
using Behaviour = FakeSpeechServer::Behaviour;

// The lines speech reports, kept for the test; waited for as they come from speech's thread.
class Lines {
  public:
    // The callback keeps a pointer to this object, so Lines must outlive the Speech it is given
    // to. The lock is released before the notification, so that the woken thread can take it at
    // once.
    Speech::Report report() {
        return [this](const std::string& line) {
            {
                const std::lock_guard lock(mutex_);
                lines_.push_back(line);
            }
            changed_.notify_all();
        };
    }
    // Waits (at most 20 s) for the first line.
    std::string first() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !lines_.empty(); });
        // After a timeout the placeholder takes the place of a line, so the comparison fails with
        // a readable message instead of calling front on an empty vector.
        return lines_.empty() ? std::string("(nothing said)") : lines_.front();
    }
    // Does not wait: it gives what has been reported up to now, so a test must first know that the
    // reporting is over.
    std::vector<std::string> all() {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// Sets the path alone and leaves the rest of the choice at its defaults.
AddressChoice socketAt(const std::filesystem::path& path) {
    AddressChoice choice;
    choice.address.path = path.string();
    return choice;
}

// Deadlines short enough that a test of a silent server ends soon.
constexpr SpeechDeadlines quick{std::chrono::milliseconds(300), std::chrono::milliseconds(300)};

// Sets an environment variable for one test.
class Environment {
  public:
    // Keeps the pointer to the name, so the name must outlive the object, as a literal does. The
    // old value is copied because setenv may invalidate what getenv returned.
    Environment(const char* name, const std::string& value) : name_(name) {
        if (const char* before = std::getenv(name)) {
            before_ = before;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed, not left empty, since a program can tell the
    // two apart.
    ~Environment() {
        if (before_) {
            ::setenv(name_, before_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

  private:
    const char* name_;
    std::optional<std::string> before_;
};

// Runs once with plain replies and once with an unrequested event before each reply; the commands
// and the report must be the same in both.
TEST(Speech, SpeaksEachTextAfterNamingItselfAndCuttingOffTheOneBefore) {
    for (const Behaviour behaviour : {Behaviour::answers, Behaviour::answersWithEvents}) {
        testing::TempDir dir;
        const FakeSpeechServer server(dir / "speechd.sock", behaviour);
        Lines lines;
        {
            // The block ends Speech before the commands are read, so the list no longer grows
            // while it is checked.
            Speech speech(true, lines.report(), quick);
            speech.start(socketAt(dir / "speechd.sock"));
            speech.say("Map: California.");
            // Waits before the next text is handed over. Otherwise the second could replace the
            // first unsent, and the expected run of commands would be shorter.
            ASSERT_TRUE(server.waitForText("Map: California.")) << lines.first();
            // The second line starts with a dot, which must be doubled on the way ("..5 miles") so
            // that it cannot be taken for the end of the data. The server takes one dot off again.
            speech.say("State Capitol: Austin.\n.5 miles");
            ASSERT_TRUE(server.waitForText("State Capitol: Austin.\n.5 miles"))
                << "a leading dot arrives whole";
            EXPECT_FALSE(speech.stopped());
        }
        const std::vector<std::string> commands = server.commands();
        // Guards the indexes below. The opening gives two commands, and each text gives CANCEL
        // SELF and SPEAK, so two texts make six.
        ASSERT_GE(commands.size(), 6U);
        EXPECT_EQ(commands[0].rfind("SET SELF CLIENT_NAME \"", 0), 0U) << commands[0];
        EXPECT_EQ(commands[1], "SET SELF PRIORITY TEXT");
        EXPECT_EQ(commands[2], "CANCEL SELF");
        EXPECT_EQ(commands[3], "SPEAK");
        EXPECT_EQ(commands[4], "CANCEL SELF");
        EXPECT_EQ(commands[5], "SPEAK");
        EXPECT_EQ(lines.all(), std::vector<std::string>{"speech: speaking through speech-dispatcher at " +
                                                        (dir / "speechd.sock").string()})
            << "verbose: where it speaks, and nothing else";
    }
}

TEST(Speech, TextsHandedOverFasterThanSentKeepTheNewest) {
    testing::TempDir dir;
    const FakeSpeechServer server(dir / "speechd.sock", Behaviour::answers);
    Lines lines;
    Speech speech(false, lines.report(), quick);
    speech.start(socketAt(dir / "speechd.sock"));
    for (int i = 0; i < 200; ++i) {
        speech.say("text " + std::to_string(i));
    }
    ASSERT_TRUE(server.waitForText("text 199")) << "the newest text is never lost";
    // How many are skipped depends on timing, so only the upper limit is certain: no text is
    // spoken twice.
    EXPECT_LE(server.texts().size(), 200U);
    EXPECT_EQ(lines.all(), std::vector<std::string>{}) << "nothing said without --verbose";
}

struct FaultCase {
    Behaviour behaviour;
    // Compared with the start of the line, so it must begin where the line begins; the rest may
    // vary.
    std::string said; // a piece of the one line
};

// Each case must end in exactly one line and a stopped Speech. The two that never finish answering
// are caught by the 300 ms deadline, the others by what the server sends or by its closing.
TEST(Speech, AServerThatGoesWrongIsGivenUpWithOneLineAndTheCallerNeverWaits) {
    const std::vector<FaultCase> cases = {
        {Behaviour::silent, "speech stopped: speech-dispatcher did not answer within 300 ms"},
        {Behaviour::stallsAfterOpening, "speech stopped: speech-dispatcher did not answer within 300 ms"},
        {Behaviour::garbage,
         "speech stopped: speech-dispatcher's answer is not SSIP (the line \"HTTP/1.1 400"},
        {Behaviour::endlessLine,
         "speech stopped: speech-dispatcher's answer is not SSIP (a line of more than"},
        {Behaviour::closes, "speech stopped: speech-dispatcher closed the connection"},
        {Behaviour::refuses, "speech stopped: speech-dispatcher refused the client's name: 410"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.said);
        testing::TempDir dir;
        const FakeSpeechServer server(dir / "speechd.sock", c.behaviour);
        Lines lines;
        Speech speech(false, lines.report(), quick);
        speech.start(socketAt(dir / "speechd.sock"));
        speech.say("Map: California.");
        const std::string line = lines.first();
        EXPECT_EQ(line.rfind(c.said, 0), 0U) << line;
        EXPECT_NE(line.find("; the program runs on without it"), std::string::npos) << line;
        EXPECT_TRUE(speech.stopped());
        // Texts after the stop must be dropped quietly; a second line here would mean that each
        // text reports the fault again.
        speech.say("Nevada.");
        speech.say("Texas.");
        EXPECT_EQ(lines.all().size(), 1U) << "said once";
    }
}

// One server never answers and the other falls silent after the opening, so Speech is ended during
// two different waits.
TEST(Speech, EndsAtOnceWhileTheServerKeepsItWaiting) {
    for (const Behaviour behaviour : {Behaviour::silent, Behaviour::stallsAfterOpening}) {
        testing::TempDir dir;
        const FakeSpeechServer server(dir / "speechd.sock", behaviour);
        Lines lines;
        // Deadlines far beyond the test's: ending must not wait for them.
        auto speech = std::make_unique<Speech>(false, lines.report(),
                                               SpeechDeadlines{std::chrono::hours(1), std::chrono::hours(1)});
        speech->start(socketAt(dir / "speechd.sock"));
        speech->say("Map: California.");
        // The destructor runs on another thread so that the time it takes can be limited from
        // here; called directly, it could hold the test for the full hour.
        auto ended = std::async(std::launch::async, [&speech] { speech.reset(); });
        ASSERT_EQ(ended.wait_for(std::chrono::seconds(30)), std::future_status::ready)
            << "the end waited on the server";
        EXPECT_EQ(lines.all(), std::vector<std::string>{}) << "ending says nothing";
    }
}

// No server is made here, so the socket file never exists and each connection fails. The three
// commands show the three outcomes: one that runs and ends, one that hangs, and one that cannot be
// run.
TEST(Speech, WhereNothingListensItTriesToStartTheServiceAndSaysWhyItIsUnavailable) {
    testing::TempDir dir;
    // The command that starts the service, standing in for it: it notes its arguments, or hangs.
    const std::filesystem::path notes = dir / "arguments";
    const std::filesystem::path starts = dir / "starts";
    const std::filesystem::path hangs = dir / "hangs";
    // Writes down its arguments and ends without making a socket, so the connection still fails
    // afterwards and the report names only that.
    std::ofstream(starts) << "#!/bin/sh\necho \"$@\" > '" << notes.string() << "'\n";
    // With exec the sleep takes over the shell's process, so the process that was started is
    // itself the one that hangs.
    std::ofstream(hangs) << "#!/bin/sh\nexec sleep 60\n";
    // A new file is not executable, and without this the script could not be run.
    std::filesystem::permissions(starts, std::filesystem::perms::owner_all);
    std::filesystem::permissions(hangs, std::filesystem::perms::owner_all);
    const std::filesystem::path socket = dir / "speechd.sock";
    struct Case {
        std::filesystem::path command;
        std::string said;
    };
    const std::vector<Case> cases = {
        {starts,
         "speech is unavailable (cannot connect to " + socket.string() + ": No such file or directory)"},
        {hangs, "speech is unavailable (cannot connect to " + socket.string() +
                    ": No such file or directory; " + hangs.string() + " --spawn did not end within 300 ms)"},
        {dir / "missing", "speech is unavailable (cannot connect to " + socket.string() +
                              ": No such file or directory; cannot run " + (dir / "missing").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.string());
        // Set before start, so that it is in place when the command is looked up, and put back at
        // the end of each round, after Speech is gone.
        const Environment command("SPEECHD_CMD", c.command.string());
        Lines lines;
        Speech speech(false, lines.report(), quick);
        speech.start(socketAt(socket));
        const std::string line = lines.first();
        EXPECT_EQ(line.rfind(c.said, 0), 0U) << line;
        EXPECT_TRUE(speech.stopped());
    }
    // Read after the loop because the script has ended by then; it is the only one of the three
    // commands that writes the file.
    std::ifstream noted(notes);
    std::string arguments;
    std::getline(noted, arguments);
    EXPECT_EQ(arguments, "--spawn --communication-method unix_socket --socket-path " + socket.string());
}

// The address is rejected inside start itself, so the state and the line can be checked right
// after it without waiting.
TEST(Speech, AnAddressThatCannotBeUsedIsSaidAtStart) {
    Lines lines;
    Speech speech(false, lines.report(), quick);
    speech.start(chooseSpeechAddress("dbus", nullptr, nullptr));
    EXPECT_TRUE(speech.stopped());
    EXPECT_EQ(lines.all(), std::vector<std::string>{
                               "speech is unavailable (SPEECHD_ADDRESS \"dbus\" names neither unix_socket "
                               "nor inet_socket); the program runs on without it"});
}

} // namespace
} // namespace kestovar::frontends::speech
