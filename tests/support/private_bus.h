#pragma once

namespace quaymark::test {

// Runs this test program again inside dbus-run-session, so its tests talk only to a session bus
// of their own; returns (in that second run) true, with the marker argument taken out of argv.
// Without dbus-run-session it returns false and the program runs without a bus.
bool runOnPrivateBus(int& argc, char**& argv);

} // namespace quaymark::test
