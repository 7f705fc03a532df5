/*
 * Exchanges framed messages with sway over a Unix stream socket: open connects and notes who is at
 * the other end, then request sends one message and waits for its reply. open has to succeed
 * before request. A stream may deliver or accept any part of a message at a time, so readFully and
 * sendAll loop until all bytes are through. Header and payload are read against one deadline, so a
 * reply that trickles in cannot stretch the wait.
 */
#include "desktop/SwayIpc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace desktop {
namespace {

// An array of characters, not a string literal, so sizeof is 6 with no terminating null to be
// sent.
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
// 6 bytes of magic and two 4-byte numbers: 14.
constexpr std::size_t kHeaderSize = sizeof kMagic + 8;
constexpr std::uint32_t kMaxReply = 16u << 20;  // a reply beyond this is no reply of sway's
constexpr auto kTimeout = std::chrono::seconds(5);

// Reads exactly `size` bytes before `deadline`.
base::Status readFully(int fd, char* into, std::size_t size, std::chrono::steady_clock::time_point deadline) {
    std::size_t got = 0;
    // A `size` of 0 succeeds at once without touching the socket, which is how an empty payload is
    // read.
    while (got < size) {
        // Worked out again in each round, so interruptions and partial reads use up the same time.
        // Less than a whole millisecond left counts as none.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return base::fail("sway did not answer within five seconds");
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return base::failFromErrno("Cannot wait for sway's answer");
        // The next round finds the time used up and reports it.
        if (ready == 0) continue;
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return base::failFromErrno("Cannot read sway's answer");
        if (n == 0) return base::fail("sway closed its IPC socket");
        got += static_cast<std::size_t>(n);
    }
    return {};
}

// MSG_NOSIGNAL: a compositor that went away is an error to report, not a SIGPIPE that ends us.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

base::Status SwayIpc::open(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating null: Linux has 108 bytes here, so 107 is the
    // longest that fits.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return base::fail("SWAYSOCK does not name a socket");
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    socket_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket_) return base::failFromErrno("Cannot make a socket");
    if (::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return base::failFromErrno("sway does not answer on " + socketPath);
    ucred peer{};
    socklen_t length = sizeof peer;
    // If this fails the connection still counts as open, and on a fresh object the process id
    // stays -1.
    if (::getsockopt(socket_.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0) peer_ = peer.pid;
    return {};
}

base::Result<std::string> SwayIpc::request(Type type, const std::string& payload) {
    std::string message(kMagic, sizeof kMagic);
    // A 3-byte payload makes a message of 14 + 3 = 17 bytes; the length counts the payload alone.
    const auto length = static_cast<std::uint32_t>(payload.size());
    const std::uint32_t typeValue = type;
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&typeValue), 4);
    message += payload;
    if (!sendAll(socket_.get(), message)) return base::failFromErrno("Cannot write to sway");

    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    char header[kHeaderSize];
    if (base::Status read = readFully(socket_.get(), header, sizeof header, deadline); !read.ok()) return read.failure();
    std::uint32_t replyLength = 0, replyType = 0;
    // Copied out because the number starts at byte 6, which is not aligned for a 32-bit read.
    std::memcpy(&replyLength, header + sizeof kMagic, 4);
    std::memcpy(&replyType, header + sizeof kMagic + 4, 4);
    // The length is checked before the reply is allocated, so a stray header cannot ask for
    // gigabytes.
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0 || replyType != type || replyLength > kMaxReply)
        return base::fail("sway answered with something that is not its IPC");
    std::string reply(replyLength, '\0');
    if (base::Status read = readFully(socket_.get(), reply.data(), reply.size(), deadline); !read.ok()) return read.failure();
    return reply;
}

}  // namespace desktop
