#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

// Whether a process run with these arguments builds a program and runs it as its child: go run,
// cargo run, dotnet run, swift run, zig run and zig build run, cabal run, stack run, dune exec.
// Such a tool is its program's job: started again, it builds what changed.
bool buildsAndRuns(const std::vector<std::string>& arguments);

// Whether a program's path lies in a build tool's temporary folder (go run's go-build…/exe/),
// which the tool removes once its program ends: never a command to start again.
bool isTemporaryBuild(std::string_view program);

} // namespace quaymark
