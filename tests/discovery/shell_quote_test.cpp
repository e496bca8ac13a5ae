/*
 * Tests shellQuoted, which joins words into one shell line, quoting only the words a shell would
 * change, and splitLeadingAssignments, which splits a line's leading variable assignments from the
 * command they set.
 */
#include "discovery/process_arguments.h"

#include <gtest/gtest.h>

using quaymark::ProcessArguments::shellQuoted;
using quaymark::ProcessArguments::splitLeadingAssignments;

namespace {

struct QuoteCase {
    std::vector<std::string> arguments;
    std::string expected;
};

// Words made only of letters, digits and -_./:@%+, stay bare; others are single-quoted, an inner
// quote written as '\'', and an empty word becomes ''.
TEST(ShellQuoted, QuotesOnlyWhatTheShellWouldChange) {
    const QuoteCase cases[] = {
        {{"npm", "run", "dev"}, "npm run dev"},
        {{"php", "artisan", "serve", "--port=8000"}, "php artisan serve --port=8000"},
        {{"a-z_A.Z/0:9@%+,"}, "a-z_A.Z/0:9@%+,"},
        {{"echo", "it's"}, R"(echo 'it'\''s')"},
        {{"hello world"}, "'hello world'"},
        {{"ls", ""}, "ls ''"},
        {{"~/bin/tool"}, "'~/bin/tool'"},
        {{"café"}, "'café'"},
        {{"$HOME", "*", "a\tb", "\"q\""}, "'$HOME' '*' 'a\tb' '\"q\"'"},
        {{}, ""},
        // zsh rewrites a word starting with "=" into a program's path.
        {{"=ls"}, "'=ls'"},
        {{"=", "a=b"}, "'=' a=b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shellQuoted(c.arguments), c.expected);
}

// zsh runs with -f so no startup file changes the words; the printf brackets each word, so an
// empty one shows as [].
TEST(ShellQuoted, ZshRunsTheQuotedWordsAsGiven) {
    // The words come back unchanged through a real shell, the "=" word included.
    const std::vector<std::string> words = {"=ls", "it's", "~", "a b", "", "$x", "*", "--port=8000"};
    std::string script = "for w in " + shellQuoted(words) + "; do printf '[%s]' \"$w\"; done";
    std::string output;
    FILE* shell = nullptr;
    // The script is quoted once more so it reaches -c as a single word.
    const std::string command = "/bin/zsh -fc " + shellQuoted({script});
    shell = popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, shell))
        output.append(buffer, n);
    pclose(shell);
    EXPECT_EQ(output, "[=ls][it's][~][a b][][$x][*][--port=8000]");
}

// Assignments split off only while each is a name starting with a letter or underscore, an = and a
// value of plain text, quotes, backslash escapes or $ variables; anything else leaves the line
// whole.
TEST(ShellQuoted, LeadingAssignmentsSplitFromTheCommand) {
    using Split = std::pair<std::string, std::string>;
    const struct {
        std::string line;
        Split split;
    } cases[] = {
        {"npm run dev", {"", "npm run dev"}},
        {"PORT=28040 node server.js", {"PORT=28040", "node server.js"}},
        {"A='x y' B=\"it's\" _C=a\\ b  node", {"A='x y' B=\"it's\" _C=a\\ b", "node"}},
        {"PATH=$HOME/bin:$PATH npm run dev", {"PATH=$HOME/bin:$PATH", "npm run dev"}},
        {"X= node", {"X=", "node"}},
        {"node A=1", {"", "node A=1"}},
        {"1A=x node", {"", "1A=x node"}},
        {"'A=x' node", {"", "'A=x' node"}},
        // More than quoted text and variables: the shell's to read, whole.
        {"A=$(id -u) node", {"", "A=$(id -u) node"}},
        {"A=\"${B:-x y}\" node", {"", "A=\"${B:-x y}\" node"}},
        {"A=1;rm -rf x", {"", "A=1;rm -rf x"}},
        {"A='open node", {"", "A='open node"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLeadingAssignments(c.line), c.split) << c.line;
}

} // namespace
