#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

// A program's name without the version that may follow it: python3.11 and python3 are python,
// perl5.36 is perl, ksh93 is ksh.
std::string_view withoutVersion(std::string_view program);

// Whether the program (a name or a path) is an interpreter that runs a script named in its
// arguments, as a "#!" line starts it.
bool runsScripts(std::string_view program);

// Whether the program (a name or a path) is a POSIX-like shell or fish.
bool isShell(std::string_view program);

// Where an interpreter's argument vector (argv[0] the interpreter) names the script file it runs:
// its first argument that is not an option or an option's value (joined or the next word, as
// the interpreter reads each). None when it runs no file (code given inline, a module, standard
// input, a script looked up on PATH) or is not an interpreter known here.
std::optional<size_t> scriptArgument(const std::vector<std::string>& arguments);
// That script, as written.
std::optional<std::string> interpretedScript(const std::vector<std::string>& arguments);
// The folder an option tells the interpreter to change to before it finds its script (ruby -C),
// as written; empty when none does.
std::string scriptFolderOption(const std::vector<std::string>& arguments);

// The words of a "#!" line (what follows the two characters), as the kernel hands them on: the
// interpreter, then the rest of the line as one argument when there is any.
std::vector<std::string> scriptLineWords(std::string_view line);

} // namespace quaymark
