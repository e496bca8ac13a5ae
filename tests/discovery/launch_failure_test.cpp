#include "discovery/process_arguments.h"

#include <gtest/gtest.h>

using quaymark::ProcessArguments::LaunchFailure;
using quaymark::ProcessArguments::launchFailure;

namespace quaymark::ProcessArguments {
void PrintTo(const LaunchFailure& f, std::ostream* out) {
    if (const auto* conflict = std::get_if<LaunchFailure::PortConflict>(&f.value))
        *out << "portConflict(" << (conflict->port ? std::to_string(*conflict->port) : "none") << ")";
    else
        *out << "failed(" << std::get<LaunchFailure::Failed>(f.value).text << ")";
}
} // namespace quaymark::ProcessArguments

namespace {

struct DiagnosisCase {
    std::string tail;
    LaunchFailure expected;
};

TEST(LaunchFailure, DiagnosesLogTails) {
    const DiagnosisCase cases[] = {
        {"Error: listen EADDRINUSE: address already in use :::3000\n\n", LaunchFailure::portConflict(3000)},
        {"Error: the port is already in use (Port 4000)", LaunchFailure::portConflict(4000)},
        {"Port 5173 is already in use", LaunchFailure::failed("Port 5173 is already in use")},
        {"Bind for 0.0.0.0:8080 failed: port is already allocated", LaunchFailure::portConflict(8080)},
        {"address already in use", LaunchFailure::portConflict(std::nullopt)},
        {"Starting...\n  Killed: 9  \n\n", LaunchFailure::failed("Killed: 9")},
        {"", LaunchFailure::failed("")},
        {" \t\u00A0\n\u3000\n", LaunchFailure::failed("")},
        // The later line decides, with its own port.
        {"listen EADDRINUSE :5000\nstill going\nEADDRINUSE: address already in use :::3000\ndone",
         LaunchFailure::portConflict(3000)},
        // Five digits are taken as read; six are not a port.
        {"address already in use :99999", LaunchFailure::portConflict(99999)},
        {"address already in use :123456", LaunchFailure::portConflict(std::nullopt)},
        // Every line break of the text splits lines.
        {"boom\r\nlast line\u2028", LaunchFailure::failed("last line")},
        {"ok\u0085EADDRINUSE port 6000\fafter", LaunchFailure::portConflict(6000)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(launchFailure(c.tail), c.expected) << c.tail;
}

} // namespace
