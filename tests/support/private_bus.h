#pragma once

namespace quaymark::test {

// For a program that runs itself again inside something: true in that second run, which it tells
// by the marker argument first in argv; the marker is then taken out of argv.
bool takeRerunMarker(int& argc, char**& argv, const char* marker);

// Runs this test program again inside dbus-run-session, so its tests talk only to a session bus
// of their own; returns (in that second run) true, with the marker argument taken out of argv.
// Without dbus-run-session it returns false and the program runs without a bus.
bool runOnPrivateBus(int& argc, char**& argv);

} // namespace quaymark::test
