#pragma once

#include <filesystem>
#include <string>

namespace quaymark::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes a file (creating its folders) and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& contents) const;

  private:
    std::filesystem::path path_;
};

// Sets HOME and the XDG folders to fresh folders for the test's lifetime, restoring them after.
class TempHome {
  public:
    TempHome();
    ~TempHome();
    const std::filesystem::path& path() const { return dir_.path(); }

  private:
    TempDir dir_;
    std::string saved_[4];
    bool had_[4] = {};
};

std::string readFile(const std::filesystem::path& path);

} // namespace quaymark::test
