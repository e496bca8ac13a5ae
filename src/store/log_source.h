#pragma once

#include <string>
#include <variant>

namespace quaymark {

// Where a port's log comes from: a file on disk, or a container's log read through the
// container engine's command-line tool.
struct LogSource {
    struct File {
        std::string path;
        bool operator==(const File&) const = default;
    };
    struct Docker {
        std::string path;      // the engine's tool
        std::string container; // the container's name
        bool operator==(const Docker&) const = default;
    };

    std::variant<File, Docker> value;

    static LogSource file(std::string path) { return {File{std::move(path)}}; }
    static LogSource docker(std::string path, std::string container) {
        return {Docker{std::move(path), std::move(container)}};
    }
    bool isFile() const { return std::holds_alternative<File>(value); }

    bool operator==(const LogSource&) const = default;
};

} // namespace quaymark
