#include "platform/atomic_file.h"

#include "os/unique_fd.h"
#include "os/user_folders.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quaymark {

namespace {
std::string reason(int error, const fs::path& path) {
    return path.string() + ": " + std::strerror(error);
}

int writeAll(int fd, const std::string& contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}
// A writer holds the lock of its temporary file until the file is renamed; one nobody holds and
// older than this was left by a writer that ended (killed, or out of power) before its rename.
constexpr auto kAbandonedAfter = std::chrono::minutes(1);

std::string temporaryPrefix(const fs::path& path) {
    return "." + path.filename().string() + ".tmp-";
}

void removeAbandonedTemporaries(const fs::path& folder, const fs::path& path) {
    const std::string prefix = temporaryPrefix(path);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path found = it->path();
        if (found.filename().string().rfind(prefix, 0) != 0) continue;
        const UniqueFd fd(::open(found.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat status {};
        if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        const auto age = std::chrono::system_clock::now() -
                         std::chrono::system_clock::time_point(std::chrono::seconds(status.st_mtim.tv_sec));
        if (age < kAbandonedAfter || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        ::unlink(found.c_str());
    }
}

// Renames the temporary file over the path; with `replaced`, swaps them instead and shows it the
// file that was there.
int putInPlace(const std::string& temporary, const fs::path& path,
               const std::function<void(const fs::path&)>& replaced) {
    if (replaced) {
        for (int tries = 0; tries < 100; ++tries) {
            if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
                replaced(temporary);
                ::unlink(temporary.c_str());
                return 0;
            }
            if (errno == ENOENT &&
                ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
                return 0;
            // Made by another writer in between: swap with that one.
            if (errno == ENOENT || errno == EEXIST) continue;
            // A file system that cannot swap renames plainly.
            if (errno != EINVAL && errno != ENOSYS) return errno;
            break;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
}
} // namespace

int writeNewFile(const fs::path& path, const std::string& contents, fs::perms permissions) {
    UniqueFd file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permissions)));
    if (!file) return errno;
    int error = writeAll(file.get(), contents);
    if (!error && ::fsync(file.get()) != 0) error = errno;
    if (const int closeError = file.close(); closeError && !error) error = closeError;
    if (error) ::unlink(path.c_str());
    return error;
}

fs::path linkedFile(const fs::path& path) {
    fs::path current = path;
    // The kernel's own limit on links followed in one lookup.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const auto status = fs::symlink_status(current, ec);
        if (ec || !fs::is_symlink(status)) {
            if (current == path) return path;
            const bool missing = status.type() == fs::file_type::not_found;
            return missing || fs::is_regular_file(status) ? current : path;
        }
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) return path;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return path;
}

std::optional<fs::path> moveAside(const fs::path& path, const std::string& suffix, std::string& error) {
    fs::path stem = path;
    stem += suffix;
    return moveAsideAs(path, stem, error);
}

std::optional<fs::path> moveAsideAs(const fs::path& path, const fs::path& stem, std::string& error) {
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = stem;
        aside += n == 1 ? "" : "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) {
            error = reason(errno, path);
            return std::nullopt;
        }
        // A file system (or kernel) without the flag: a hard link fails just as surely on an
        // existing name.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        error = reason(errno, path);
        return std::nullopt;
    }
    error = reason(EEXIST, path);
    return std::nullopt;
}

namespace {
// A complete temporary file with the contents beside `path`, named as that file's temporaries
// (removed by its writers once abandoned), locked until it is renamed; 0 or the error.
int writeTemporary(const fs::path& path, const std::string& contents, fs::perms permissions,
                   std::string& temporary, UniqueFd& file) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    removeAbandonedTemporaries(folder, path);
    temporary = (folder / (temporaryPrefix(path) + "XXXXXX")).string();
    file = UniqueFd(::mkstemp(temporary.data()));
    if (!file) {
        temporary.clear();
        return errno;
    }
    // Held until the rename: the file is not abandoned while this writer lives.
    ::flock(file.get(), LOCK_EX | LOCK_NB);
    int error = writeAll(file.get(), contents);
    if (!error && ::fchmod(file.get(), static_cast<mode_t>(permissions)) != 0) error = errno;
    if (!error && ::fsync(file.get()) != 0) error = errno;
    return error;
}

// Makes the rename itself durable.
void syncFolder(const fs::path& path) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir)
        ::fsync(dir.get());
}
} // namespace

std::optional<std::string> writeFileAtomically(const fs::path& linkOrPath, const std::string& contents,
                                               fs::perms permissions,
                                               const std::function<bool(const fs::path&)>& beforeRename,
                                               const std::function<void(const fs::path&)>& replaced) {
    // The temporary file goes beside the real file, so the rename replaces it and not the link.
    const fs::path path = linkedFile(linkOrPath);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (const std::error_code ec = makeUserFolders(folder)) return reason(ec.value(), folder);

    std::string temporary;
    UniqueFd file;
    int error = writeTemporary(path, contents, permissions, temporary, file);
    // The file that was not written, and why: no file could be made in its folder.
    if (temporary.empty()) return reason(error, path) + " (no file can be made in " + folder.string() + ")";
    if (!error && beforeRename && !beforeRename(temporary)) return reason(EINTR, path);
    if (!error) error = putInPlace(temporary, path, replaced);
    if (const int closeError = file.close(); closeError && !error) error = closeError;
    if (error) {
        ::unlink(temporary.c_str());
        return reason(error, path);
    }
    syncFolder(path);
    return std::nullopt;
}

int addFileAtomically(const fs::path& path, const std::string& contents, fs::perms permissions,
                      const fs::path& temporariesOf) {
    std::string temporary;
    UniqueFd file;
    int error = writeTemporary(temporariesOf, contents, permissions, temporary, file);
    if (temporary.empty()) return error;
    bool renamed = false;
    if (!error) {
        renamed = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
        if (!renamed) error = errno;
        // A file system (or kernel) without the flag: a hard link fails just as surely on a name
        // that is taken.
        if ((error == EINVAL || error == ENOSYS) && ::link(temporary.c_str(), path.c_str()) == 0) error = 0;
    }
    if (const int closeError = file.close(); closeError && !error) error = closeError;
    if (!renamed) ::unlink(temporary.c_str());
    if (error) {
        if (renamed) ::unlink(path.c_str());
        return error;
    }
    syncFolder(path);
    return 0;
}

} // namespace quaymark
