/*
 * Creates shell-script fakes in a temporary folder and reads back what they recorded. add() writes
 * a script that first logs its arguments to <name>.calls and then runs the body. calls() splits
 * that log back into argument lists.
 */
#include "support/fake_tool.h"

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace quaymark::test {

std::string FakeTools::add(const std::string& name, const std::string& body) {
    const fs::path calls = dir_ / (name + ".calls");
    // The call is appended in one write, so fakes that run at the same time do not mix their lines.
    std::string script = "#!/bin/sh\n"
                         "line=''\n"
                         "sep=$(printf '\\037')\n"
                         "first=1\n"
                         "for a in \"$@\"; do\n"
                         "  if [ $first = 1 ]; then first=0; else line=\"$line$sep\"; fi\n"
                         "  line=\"$line$a\"\n"
                         "done\n"
                         "printf '%s\\n' \"$line\" >> '" +
                         calls.string() + "'\n" + body + "\n";
    // write() returns the new file's path, and the permissions below then make it executable for
    // its owner and group.
    fs::path p = dir_.write(name, script);
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return p.string();
}

std::vector<std::vector<std::string>> FakeTools::calls(const std::string& name) const {
    std::vector<std::vector<std::string>> result;
    std::istringstream in(readFile(dir_ / (name + ".calls")));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> words;
        std::string word;
        std::istringstream ws(line);
        while (std::getline(ws, word, '\x1f'))
            words.push_back(word);
        // A call with no arguments logs an empty line, which reads back as an empty argument list.
        if (line.empty()) words.clear();
        result.push_back(words);
    }
    return result;
}

std::string FakeTools::missing(const std::string& name) const {
    return (dir_ / ("missing-" + name)).string();
}

} // namespace quaymark::test
