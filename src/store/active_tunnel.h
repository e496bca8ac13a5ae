#pragma once

#include "store/tunnel_tool.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quaymark {

// The running tool behind a tunnel.
class TunnelProcess {
  public:
    virtual ~TunnelProcess() = default;
    virtual int32_t pid() const = 0;
    // Asks the tool to end; does not wait for it.
    virtual void terminate() = 0;
};

// One running public tunnel. Two tunnels are the same only when they share one process.
struct ActiveTunnel {
    TunnelTool tool = TunnelTool::cloudflared;
    std::shared_ptr<TunnelProcess> process;
    std::optional<std::string> url; // absent until the tool has printed it
    std::string output;             // the last 4000 characters the tool wrote
};

} // namespace quaymark
