/*
 * Listens on a Unix socket and plays the server's side of a speech conversation, well or badly as
 * the chosen behaviour says. One background thread does all the talking: serve accepts a client,
 * converse cuts its bytes into lines, and answer picks the reply. That thread appends to the
 * received commands and texts under a mutex, from which the test's thread reads copies or waits
 * for a text. A pipe, polled beside each socket, lets the destructor end the thread at any point
 * of a conversation.
 */
#include "frontends/speech/fake_speech_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace kestovar::testing {

namespace {

// Repeats because send may take only part of the bytes. MSG_NOSIGNAL turns a client that has hung
// up into an error return; without it SIGPIPE would end the whole test program.
void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace

// The socket is bound and listening before the constructor returns, so a client may connect at
// once, even if the thread has not yet reached accept.
FakeSpeechServer::FakeSpeechServer(std::filesystem::path socketPath, Behaviour behaviour)
    : path_(std::move(socketPath)), behaviour_(behaviour) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure is zeroed and the last byte is held back, so the path stays terminated.
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 || ::pipe(stopPipe_) != 0) {
        throw std::runtime_error("the fake speech server cannot listen on " + path_.string());
    }
    // Comes last, since serve uses the listener and the pipe from its first step.
    thread_ = std::thread([this] { serve(); });
}

FakeSpeechServer::~FakeSpeechServer() {
    // Wakes whichever poll the thread is in. The byte is never read, so the pipe stays readable:
    // converse returns on it, and then serve sees it too and leaves its loop.
    [[maybe_unused]] const auto written = ::write(stopPipe_[1], "x", 1);
    // The descriptors may be closed only after this, as the thread polls them until it ends.
    thread_.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
    std::filesystem::remove(path_);
}

std::vector<std::string> FakeSpeechServer::commands() const {
    const std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> FakeSpeechServer::texts() const {
    const std::lock_guard lock(mutex_);
    return texts_;
}

// Looks at the newest text only: one already followed by another when the waiter wakes does not
// count.
bool FakeSpeechServer::waitForText(const std::string& text) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [&] { return !texts_.empty() && texts_.back() == text; });
}

// Serves one client at a time; others wait in the listen queue until converse returns.
void FakeSpeechServer::serve() {
    std::vector<int> clients;
    for (;;) {
        std::array<pollfd, 2> fds{pollfd{listener_, POLLIN, 0}, pollfd{stopPipe_[0], POLLIN, 0}};
        if (::poll(fds.data(), fds.size(), -1) < 0 || fds[1].revents) {
            break;
        }
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) {
            continue;
        }
        if (behaviour_ == Behaviour::closes) {
            ::close(client);
            continue;
        }
        converse(client);
        ::close(client);
    }
}

void FakeSpeechServer::converse(int client) {
    std::string buffer;
    bool receivingText = false;
    std::vector<std::string> textLines;
    for (;;) {
        std::array<pollfd, 2> fds{pollfd{client, POLLIN, 0}, pollfd{stopPipe_[0], POLLIN, 0}};
        if (::poll(fds.data(), fds.size(), -1) < 0 || fds[1].revents) {
            return;
        }
        std::array<char, 4096> bytes{};
        const ssize_t got = ::recv(client, bytes.data(), bytes.size(), 0);
        if (got <= 0) {
            return;
        }
        buffer.append(bytes.data(), static_cast<std::size_t>(got));
        // One read may bring half a line or several. Whole lines are taken off the front, and a
        // rest such as "CANC" stays in the buffer for the next read.
        for (std::size_t end = buffer.find("\r\n"); end != std::string::npos; end = buffer.find("\r\n")) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 2);
            if (receivingText && line != ".") {
                // SPEAK's data as it was meant: a doubled leading dot is one.
                textLines.push_back(line.rfind("..", 0) == 0 ? line.substr(1) : line);
                continue;
            }
            if (receivingText) {
                receivingText = false;
                std::string text;
                for (const std::string& textLine : textLines) {
                    text += (text.empty() ? "" : "\n") + textLine;
                }
                textLines.clear();
                {
                    // The text is stored before the reply goes out, so a client that has its 225
                    // can count on the text being in texts().
                    const std::lock_guard lock(mutex_);
                    texts_.push_back(text);
                }
                changed_.notify_all();
                sendAll(client, behaviour_ == Behaviour::answersWithEvents
                                    ? "701-1\r\n701-2\r\n701 BEGIN\r\n225-1\r\n225 OK MESSAGE QUEUED\r\n"
                                    : "225-1\r\n225 OK MESSAGE QUEUED\r\n");
                continue;
            }
            {
                const std::lock_guard lock(mutex_);
                commands_.push_back(line);
            }
            changed_.notify_all();
            // Only the behaviours that accept SPEAK go over to reading data. For the others the
            // lines that follow are still commands.
            receivingText = line == "SPEAK" &&
                            (behaviour_ == Behaviour::answers || behaviour_ == Behaviour::answersWithEvents);
            answer(client, line);
        }
    }
}

void FakeSpeechServer::answer(int client, const std::string& line) {
    // Matches the client's name and its priority, as both commands begin this way.
    const bool opening = line.rfind("SET SELF", 0) == 0;
    switch (behaviour_) {
    case Behaviour::answers:
    case Behaviour::answersWithEvents: {
        // Put in front of the reply in the same send, so the client must step over an event to
        // find its answer.
        const std::string event =
            behaviour_ == Behaviour::answersWithEvents ? "702-1\r\n702-2\r\n702 END\r\n" : "";
        if (line == "SPEAK") {
            sendAll(client, event + "230 OK RECEIVING DATA\r\n");
        } else if (line == "CANCEL SELF") {
            sendAll(client, event + "210 OK CANCELED\r\n");
        } else {
            sendAll(client, event + "208 OK CLIENT NAME SET\r\n");
        }
        break;
    }
    case Behaviour::stallsAfterOpening:
        if (opening) {
            sendAll(client, "208 OK SET\r\n");
        }
        break;
    case Behaviour::garbage:
        sendAll(client, "HTTP/1.1 400 Bad Request\r\n\r\n");
        break;
    case Behaviour::endlessLine:
        // Has no CR LF, so the client gets 5004 characters and no end of line.
        sendAll(client, "200-" + std::string(5000, 'A'));
        break;
    case Behaviour::refuses:
        sendAll(client, "410 ERR INVALID PARAMETER\r\n");
        break;
    case Behaviour::silent:
    // Never gets this far: serve closes the connection before a line is read.
    case Behaviour::closes:
        break;
    }
}

} // namespace kestovar::testing
