#pragma once
// sway's own IPC on the socket SWAYSOCK names: "i3-ipc", the payload's length and the
// message's type (native byte order), then the payload; the reply is framed the same way.

#include "base/Fd.h"
#include "base/Result.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace desktop {

class SwayIpc {
public:
    enum Type : std::uint32_t { RunCommand = 0, GetOutputs = 3 };

    /// Connects to `socketPath`; fails when nothing answers there.
    base::Status open(const std::string& socketPath);

    /// Sends `payload` as a message of `type`; the reply's payload, waiting at most five seconds.
    base::Result<std::string> request(Type type, const std::string& payload);

    /// The compositor's process id, as the socket's peer.
    pid_t compositorPid() const { return peer_; }

private:
    base::Fd socket_;
    pid_t peer_ = -1;
};

}  // namespace desktop
