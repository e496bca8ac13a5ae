/*
 * Tests the project detector, which suggests commands for starting a project from the files in its
 * folder. detect maps file names and contents to ordered Suggestions, each holding arguments, a
 * source and a recommended flag. scriptNames reads script names from package-manifest JSON.
 * suggestions reads a real folder under size, encoding and file-type rules, and its results follow
 * the same ordering. The PrintTo overload lets gtest print a Suggestion when a comparison fails.
 */
#include "discovery/project_detector.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
namespace PD = quaymark::ProjectDetector;
using PD::Suggestion;

namespace quaymark::ProjectDetector {
// gtest finds PrintTo by argument-dependent lookup, so it must sit in the Suggestion's own
// namespace.
void PrintTo(const Suggestion& s, std::ostream* out) {
    *out << "{" << s.args << " | " << s.source << " | " << (s.recommended ? "recommended" : "-") << "}";
}
} // namespace quaymark::ProjectDetector

namespace {

// A manifest with "dev" and "build" scripts. Only "dev" appears in any expected suggestion, so
// "build" is never suggested.
const std::string kDevAndBuild = R"({"scripts": {"dev": "vite", "build": "vite build"}})";

// One table row: name labels the failure, files maps file names to contents, and expected lists
// the suggestions in order.
struct DetectCase {
    const char* name;
    PD::Files files;
    std::vector<Suggestion> expected;
};

// The rows show several ordering rules. A composer "dev" script comes first and leaves every other
// suggestion unrecommended. Procfile.dev lines replace the framework's serve command and the npm
// script, without repeats, and are all recommended. Only a line starting with "#" is skipped: the
// indented "# web:" line counts, and its command is the text after the first colon, trimmed of
// tabs, spaces, the carriage return and the trailing U+2028. Lines with no colon or no command are
// dropped. The lock file picks the runner: bun before yarn, and pnpm without "run".
TEST(ProjectDetector, AppliesTheRulesInOrder) {
    const DetectCase cases[] = {
        {"nothing", {}, {}},
        {"Laravel with an npm dev script",
         {{"artisan", ""},
          {"composer.json", R"({"scripts": {"test": "phpunit"}})"},
          {"package.json", kDevAndBuild}},
         {{"php artisan serve", "Laravel", true},
          {"php artisan queue:work", "Laravel", false},
          {"npm run dev", "package.json", true}}},
        {"Laravel with a composer dev script",
         {{"artisan", ""}, {"composer.json", R"({"scripts": {"dev": "x"}})"}, {"package.json", kDevAndBuild}},
         {{"composer run dev", "composer.json", true},
          {"php artisan serve", "Laravel", false},
          {"php artisan queue:work", "Laravel", false},
          {"npm run dev", "package.json", false}}},
        {"Procfile.dev in a Laravel project",
         {{"artisan", ""},
          {"package.json", kDevAndBuild},
          {"Procfile.dev", "web: php artisan serve\nvite: npm run dev\n"}},
         {{"php artisan serve", "Procfile.dev", true},
          {"npm run dev", "Procfile.dev", true},
          {"php artisan queue:work", "Laravel", false}}},
        {"Procfile lines",
         {{"Procfile", "#web: hidden\r\n  # web: php -S localhost:8000\r\nworker:\nno colon here\n\nqueue:\t "
                       "a: b \u2028"}},
         {{"php -S localhost:8000", "Procfile", true}, {"a: b", "Procfile", true}}},
        {"Procfile.dev before Procfile, without repeats",
         {{"Procfile", "web: rails s\nworker: sidekiq"},
          {"Procfile.dev", "web: rails s -p 3000\nworker: sidekiq"}},
         {{"rails s -p 3000", "Procfile.dev", true},
          {"sidekiq", "Procfile.dev", true},
          {"rails s", "Procfile", true}}},
        {"yarn scripts",
         {{"package.json", R"({"scripts": {"watch": "w", "start": "s"}})"}, {"yarn.lock", ""}},
         {{"yarn start", "package.json", true}, {"yarn watch", "package.json", false}}},
        {"bun lock wins over yarn",
         {{"package.json", kDevAndBuild}, {"bun.lockb", ""}, {"yarn.lock", ""}},
         {{"bun run dev", "package.json", true}}},
        {"pnpm",
         {{"package.json", R"({"scripts": {"serve": "x"}})"}, {"pnpm-lock.yaml", ""}},
         {{"pnpm serve", "package.json", true}}},
        {"bin/dev over bin/rails", {{"bin/dev", ""}, {"bin/rails", ""}}, {{"bin/dev", "Rails", true}}},
        {"bin/rails alone", {{"bin/rails", ""}}, {{"bin/rails server", "Rails", true}}},
        {"Go next to compose",
         {{"go.mod", ""}, {"compose.yaml", ""}},
         {{"go run .", "Go", true}, {"docker compose up", "Docker Compose", false}}},
        {"Django after a dev script",
         {{"manage.py", ""}, {"package.json", kDevAndBuild}, {"docker-compose.yml", ""}},
         {{"npm run dev", "package.json", true},
          {"python3 manage.py runserver", "Django", false},
          {"docker compose up", "Docker Compose", false}}},
        {"scripts that are not an object", {{"package.json", R"({"scripts": ["dev"]})"}}, {}},
        {"top level that is not an object", {{"package.json", R"([{"scripts": {"dev": "x"}}])"}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PD::detect(c.files), c.expected) << c.name;
}

// Only the keys of an object-valued "scripts" member become names, whatever their values ("lint":
// 1). A missing, non-object or unparsable manifest gives an empty set.
TEST(ProjectDetector, ScriptNamesOfJsonOnly) {
    EXPECT_EQ(PD::scriptNames(std::nullopt), std::set<std::string>{});
    EXPECT_EQ(PD::scriptNames("{not json"), std::set<std::string>{});
    EXPECT_EQ(PD::scriptNames(R"({"name": "x"})"), std::set<std::string>{});
    EXPECT_EQ(PD::scriptNames(R"({"scripts": "dev"})"), std::set<std::string>{});
    EXPECT_EQ(PD::scriptNames(R"({"scripts": {"dev": "vite", "lint": 1}})"),
              (std::set<std::string>{"dev", "lint"}));
}

TEST(ProjectDetector, ReadsOnlyRegularFilesOfTheFolder) {
    quaymark::test::TempDir project;
    project.write("artisan", "#!/usr/bin/env php\n");
    project.write("bin/dev", "#!/bin/sh\n");
    // Too large to read: present, without scripts.
    project.write("package.json",
                  R"({"scripts": {"dev": "vite"}, "pad": ")" + std::string(600000, ' ') + "\"}");
    project.write("yarn.lock", std::string(600000, '#'));
    // Not UTF-8: present, without scripts.
    project.write("composer.json", "{\"scripts\": {\"dev\": \"\xff\"}}");
    fs::create_directory(project / "manage.py");                // a folder: absent
    // mkfifo returns 0 on success. Opening a FIFO for reading blocks until a writer appears, which
    // is what this case guards against.
    ASSERT_EQ(mkfifo((project / "Procfile").c_str(), 0600), 0); // must not block
    fs::create_symlink("/dev/zero", project / "go.mod");        // a device: present, never read

    EXPECT_EQ(PD::suggestions(project.path()),
              (std::vector<Suggestion>{{"php artisan serve", "Laravel", true},
                                       {"php artisan queue:work", "Laravel", false},
                                       {"bin/dev", "Rails", false},
                                       {"go run .", "Go", false}}));
    // A missing folder yields no suggestions rather than an error.
    EXPECT_EQ(PD::suggestions(project / "missing"), std::vector<Suggestion>{});
}

TEST(ProjectDetector, ReadsAPackageJsonBelowTheLimit) {
    quaymark::test::TempDir project;
    project.write("package.json", kDevAndBuild);
    // A 600000-byte lock file still selects yarn, so the size limit that hides an oversized
    // package.json does not hide a lock file's presence.
    project.write("yarn.lock", std::string(600000, '#'));
    EXPECT_EQ(PD::suggestions(project.path()), (std::vector<Suggestion>{{"yarn dev", "package.json", true}}));
}

} // namespace
