#include "store/port_store.h"
#include "store/web_previews.h"

namespace quaymark {

void PortStore::refreshPreviews() {
    assertMainThread();
    std::vector<int64_t> shown;
    const auto& probed = health.get();
    for (const ListeningPort* port : visiblePortsInPlace()) {
        const auto found = probed.find(port->id());
        if (found != probed.end() && found->second.kind() == Health::Kind::responding &&
            found->second.code() < 400)
            shown.push_back(port->port);
    }
    previews->refresh(shown);
}

} // namespace quaymark
