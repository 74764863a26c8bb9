#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestovar::testing {

// A speech server on a Unix socket of its own, for speech to talk to: one that answers as
// speech-dispatcher does, or one of the ways a server goes wrong.
class FakeSpeechServer {
  public:
    enum class Behaviour {
        answers,            // as speech-dispatcher: every command answered, the texts kept
        answersWithEvents,  // the same, each reply after an event that was never asked for
        silent,             // accepts, reads, never answers
        stallsAfterOpening, // answers the client's name and priority, then never again
        garbage,            // answers every line with what is not the protocol
        endlessLine,        // answers with a line that never ends
        closes,             // closes each connection as soon as it is made
        refuses,            // answers every command with an error
    };

    FakeSpeechServer(std::filesystem::path socketPath, Behaviour behaviour);
    ~FakeSpeechServer();
    FakeSpeechServer(const FakeSpeechServer&) = delete;
    FakeSpeechServer& operator=(const FakeSpeechServer&) = delete;

    // The command lines received so far (without their CR LF), and the texts spoken, as sent (unescaped).
    std::vector<std::string> commands() const;
    std::vector<std::string> texts() const;
    // Waits (at most 20 s) until a text equal to `text` has been spoken; false if it never came.
    bool waitForText(const std::string& text) const;

  private:
    void serve();
    void converse(int client);
    void answer(int client, const std::string& line);

    std::filesystem::path path_;
    Behaviour behaviour_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> commands_;
    std::vector<std::string> texts_;
    std::thread thread_;
};

} // namespace kestovar::testing
