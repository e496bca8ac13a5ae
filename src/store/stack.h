#pragma once

#include "store/uuid.h"

#include <string>
#include <vector>

namespace quaymark {

// A named group of start commands.
struct Stack {
    // One start command: the full command line and the folder it runs in.
    struct Command {
        std::string args;
        std::string cwd;
        bool operator==(const Command& other) const;
    };

    UUID id = UUID::random();
    std::string name;
    std::vector<Command> commands;

    bool operator==(const Stack& other) const;
};

} // namespace quaymark

template <> struct std::hash<quaymark::Stack::Command> {
    size_t operator()(const quaymark::Stack::Command& c) const noexcept;
};

template <> struct std::hash<quaymark::Stack> { size_t operator()(const quaymark::Stack& s) const noexcept; };
