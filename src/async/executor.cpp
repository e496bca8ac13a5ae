#include "async/executor.h"

#include <vector>

namespace quaymark {

Executor::~Executor() = default;

void Executor::destroyTasks() {
    // Destroying a frame may end other work that touches the set, so take it whole first.
    std::vector<std::shared_ptr<detail::RootState>> roots(roots_.begin(), roots_.end());
    roots_.clear();
    for (auto& root : roots) {
        if (auto h = root->handle) {
            root->handle = nullptr;
            h.destroy();
        }
    }
}

} // namespace quaymark
