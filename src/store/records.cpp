/*
 * Equality and hashing for the stored records, kept in step: names, arguments and folders are
 * compared with canonicallyEqual and hashed with canonicalHash, dates by exact tick count, and
 * optional parts by a presence flag before their value, so records that compare equal also hash
 * alike.
 */
#include "store/port_event.h"
#include "store/port_session.h"
#include "store/record_support.h"
#include "store/stack.h"

namespace quaymark {

std::vector<int64_t> PortEvent::allPorts() const {
    // The primary port comes first, then any others in stored order; with otherPorts absent the
    // result holds just port.
    std::vector<int64_t> out{port};
    if (otherPorts) out.insert(out.end(), otherPorts->begin(), otherPorts->end());
    return out;
}

bool PortEvent::operator==(const PortEvent& o) const {
    return id == o.id && date == o.date && port == o.port && otherPorts == o.otherPorts && pid == o.pid &&
           canonicallyEqual(name, o.name) && started == o.started;
}

bool Stack::Command::operator==(const Command& o) const {
    return canonicallyEqual(args, o.args) && canonicallyEqual(cwd, o.cwd);
}

bool Stack::operator==(const Stack& o) const {
    return id == o.id && canonicallyEqual(name, o.name) && commands == o.commands;
}

bool PortSession::operator==(const PortSession& o) const {
    return id == o.id && canonicallyEqual(name, o.name) && ports == o.ports && start == o.start &&
           end == o.end && isRunning == o.isRunning;
}

// A missing date adds only the 0 flag; a present one adds 1 and then its raw tick count.
static Hasher& addDate(Hasher& h, const std::optional<Date>& d) {
    h.add(d.has_value() ? 1 : 0);
    if (d) h.add(d->time_since_epoch().count());
    return h;
}

} // namespace quaymark

using quaymark::Hasher;

size_t std::hash<quaymark::PortEvent>::operator()(const quaymark::PortEvent& e) const noexcept {
    Hasher h;
    h.add(e.id).add(e.date.time_since_epoch().count()).add(e.port);
    // The flag goes in before the list, so an absent otherPorts and an empty one hash differently,
    // as == also tells them apart.
    h.add(e.otherPorts.has_value() ? 1 : 0);
    if (e.otherPorts) h.addList(*e.otherPorts);
    h.addOptional(e.pid).addText(e.name).add(e.started);
    return h.value;
}

size_t std::hash<quaymark::Stack::Command>::operator()(const quaymark::Stack::Command& c) const noexcept {
    Hasher h;
    h.addText(c.args).addText(c.cwd);
    return h.value;
}

size_t std::hash<quaymark::Stack>::operator()(const quaymark::Stack& s) const noexcept {
    Hasher h;
    h.add(s.id).addText(s.name).addList(s.commands);
    return h.value;
}

size_t std::hash<quaymark::PortSession>::operator()(const quaymark::PortSession& s) const noexcept {
    Hasher h;
    h.add(s.id).addText(s.name).addList(s.ports);
    quaymark::addDate(h, s.start);
    quaymark::addDate(h, s.end);
    h.add(s.isRunning);
    return h.value;
}
