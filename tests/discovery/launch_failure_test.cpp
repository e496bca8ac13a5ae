#include "discovery/process_arguments.h"
#include "support/temp_dir.h"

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

// What a server printed when another process held its port (tests/data/port_taken/README.md).
std::string portTaken(const char* name) {
    return quaymark::test::readFile(std::string(QUAYMARK_TEST_DATA_DIR "/port_taken/") + name);
}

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
        // The port is the address the line binds to, not a clock or a source line before it.
        {"[Wed Dec 16 15:49:57 2026] Failed to listen on 127.0.0.1:8000 (reason: Address already in use)",
         LaunchFailure::portConflict(8000)},
        {"listen tcp 127.0.0.1:8080: bind: address already in use at 15:49:57",
         LaunchFailure::portConflict(8080)},
        {"app.js:12:40 EADDRINUSE", LaunchFailure::portConflict(std::nullopt)},
        // A conflict line without a port takes it from the nearest earlier one that names it.
        {"EADDRINUSE :5000\nEADDRINUSE :::3000\nbetween\n  code: 'EADDRINUSE',\n}",
         LaunchFailure::portConflict(3000)},
        {portTaken("node-http.log"), LaunchFailure::portConflict(3000)},
        {portTaken("next-dev.log"), LaunchFailure::portConflict(3000)},
        {portTaken("php-builtin.log"), LaunchFailure::portConflict(8000)},
        {portTaken("ruby-webrick.log"), LaunchFailure::portConflict(8080)},
        {portTaken("puma.log"), LaunchFailure::portConflict(3000)},
        {portTaken("uvicorn.log"), LaunchFailure::portConflict(8000)},
        // These name no port on a line that says the address is taken.
        {portTaken("python-http-server.log"), LaunchFailure::portConflict(std::nullopt)},
        {portTaken("flask-run.log"), LaunchFailure::portConflict(std::nullopt)},
        {portTaken("django-runserver.log"), LaunchFailure::portConflict(std::nullopt)},
        // What npm and node print after the failure says nothing of it: node's error is its
        // headline, above the stack and the footer; npm's notices are passed over.
        {"/srv/shop/server.js:1\nthrow new Error('boom')\n^\n\nError: boom\n"
         "    at Object.<anonymous> (/srv/shop/server.js:1:7)\n"
         "    at node:internal/main/run_main_module:28:49\n\nNode.js v20.20.2\n",
         LaunchFailure::failed("Error: boom")},
        {"Error: Cannot find module './missing'\nRequire stack:\n- /srv/shop/a.js\n"
         "    at Module._load (node:internal/modules/cjs/loader:1038:27) {\n"
         "  code: 'MODULE_NOT_FOUND',\n  requireStack: [ '/srv/shop/a.js' ]\n}\n\nNode.js v20.20.2\n",
         LaunchFailure::failed("Error: Cannot find module './missing'")},
        {"Error [ERR_MODULE_NOT_FOUND]: Cannot find package 'x'\n    at f (node:a:1:2)\n\nNode.js v22.1.0",
         LaunchFailure::failed("Error [ERR_MODULE_NOT_FOUND]: Cannot find package 'x'")},
        {"sh: 1: vite: not found\nnpm notice\nnpm notice New major version of npm available! 10.8.2 -> "
         "11.6.0\n"
         "npm notice To update run: npm install -g npm@11.6.0\nnpm notice\n",
         LaunchFailure::failed("sh: 1: vite: not found")},
        // Nothing but those: the last still says more than nothing; "Node.js" alone is no footer.
        {"npm notice\nnpm notice Changelog: https://example.com\n",
         LaunchFailure::failed("npm notice Changelog: https://example.com")},
        {"Error: old\nstarting Node.js v2 beta\n", LaunchFailure::failed("starting Node.js v2 beta")},
        {portTaken("vite-strict-port.log"),
         LaunchFailure::failed(
             "at async CAC.<anonymous> (file:///tmp/vitecap/node_modules/vite/dist/node/cli.js:989:3)")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(launchFailure(c.tail), c.expected) << c.tail;
}

} // namespace
