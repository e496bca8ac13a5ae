#include "platform/bus_name.h"

namespace quaymark {

bool isValidBusName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    size_t elements = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('.', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view element = name.substr(start, end - start);
        if (element.empty() || (element.front() >= '0' && element.front() <= '9')) return false;
        for (char c : element) {
            const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                 c == '_' || c == '-';
            if (!allowed) return false;
        }
        ++elements;
        start = end + 1;
    }
    return elements >= 2;
}

} // namespace quaymark
