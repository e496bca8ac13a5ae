#include "platform/atomic_file.h"
#include "platform/base64.h"
#include "platform/json_file_defaults.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace quaymark;
using nlohmann::json;

namespace {
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST(JsonFileDefaults, KeepsEveryTypeExactlyAcrossARestart) {
    test::TempDir dir;
    fs::path file = dir / "nested/folder/defaults.json"; // the folder does not exist yet
    const std::vector<std::pair<std::string, json>> values = {
        {"flag", true},
        {"count", 3000},
        {"negative", -5},
        {"ratio", 1.0},
        {"name", "caf\u00e9 \u2014 x"},
        {"list", json::array({1, 2, "three"})},
        {"paths", json{{"3000", "/health"}}},
        {"blob", Defaults::dataValue({0, 1, 254, 255, '"'})},
        {"lookalike", json{{"$data", "not base64!"}}},
    };
    {
        JsonFileDefaults d(file);
        for (auto& [k, v] : values)
            d.set(k, v);
        EXPECT_FALSE(d.lastWriteError());
    }
    JsonFileDefaults d(file);
    for (auto& [k, v] : values)
        EXPECT_EQ(d.object(k), v) << k;

    EXPECT_EQ(d.integer("count"), 3000);
    EXPECT_EQ(d.integer("ratio"), std::nullopt) << "a double is not an integer";
    EXPECT_EQ(d.number("count"), 3000.0);
    EXPECT_EQ(d.boolean("count"), std::nullopt);
    EXPECT_EQ(d.text("blob"), std::nullopt);
    EXPECT_EQ(d.data("blob"), (Defaults::Data{0, 1, 254, 255, '"'}));
    EXPECT_EQ(d.dictionary("list"), std::nullopt);
    EXPECT_TRUE(d.array("list"));
    EXPECT_EQ(d.object("absent"), std::nullopt);

    d.remove("flag");
    EXPECT_EQ(JsonFileDefaults(file).object("flag"), std::nullopt);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(JsonFileDefaults, CorruptFileIsMovedAsideBeforeTheFirstWrite) {
    test::TempDir dir;
    fs::path file = dir.write("defaults.json", "{\"watchedPorts\": [3000");
    JsonFileDefaults d(file);
    EXPECT_EQ(d.object("watchedPorts"), std::nullopt);
    EXPECT_EQ(test::readFile(file), "{\"watchedPorts\": [3000") << "reading never rewrites";

    d.set("hasSeenWelcome", true);
    auto names = filesIn(dir.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "defaults.json");
    EXPECT_EQ(names[1].string().rfind("defaults.json.corrupt-", 0), 0u) << names[1];
    EXPECT_EQ(test::readFile(dir / names[1].string()), "{\"watchedPorts\": [3000");
    EXPECT_EQ(JsonFileDefaults(file).boolean("hasSeenWelcome"), true);

    // A top-level value that is not an object counts as unreadable too.
    test::TempDir other;
    JsonFileDefaults array(other.write("defaults.json", "[1,2]"));
    EXPECT_EQ(array.object("0"), std::nullopt);
}

TEST(JsonFileDefaults, NestingBeyondAnySettingsFileCountsAsUnreadable) {
    test::TempDir dir;
    const std::string deep = "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    fs::path file = dir.write("defaults.json", deep);
    JsonFileDefaults d(file);
    EXPECT_EQ(d.object("a"), std::nullopt);
    d.set("hasSeenWelcome", true);
    EXPECT_EQ(filesIn(dir.path()).size(), 2u) << "moved aside, not lost";

    // Brackets inside texts do not count, and ordinary nesting reads as before.
    const std::string nested = std::string(100, '[') + "\"[[[{{{\"" + std::string(100, ']');
    JsonFileDefaults ok(dir.write("ok.json", "{\"a\":" + nested + "}"));
    EXPECT_TRUE(ok.array("a"));
}

TEST(AtomicFile, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
    test::TempDir dir;
    fs::path file = dir / "defaults.json";
    {
        JsonFileDefaults d(file);
        d.set("count", 1);
    }
    std::string before = test::readFile(file);
    fs::path leftover;
    auto error = writeFileAtomically(file, "{\"count\": 2", fs::perms::owner_read | fs::perms::owner_write,
                                     [&](const fs::path& tmp) {
                                         leftover = tmp;
                                         return false; // the process dies here
                                     });
    EXPECT_TRUE(error);
    EXPECT_EQ(test::readFile(file), before);
    EXPECT_TRUE(fs::exists(leftover)) << "a crash leaves the temporary file, never a half file";
    EXPECT_EQ(leftover.parent_path(), file.parent_path());
    EXPECT_EQ(JsonFileDefaults(file).integer("count"), 1);
}

TEST(Base64, RoundTripsAndRejectsMalformedText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (auto& [plain, encoded] : cases) {
        std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(base64Encode(bytes), encoded);
        EXPECT_EQ(base64Decode(encoded), bytes) << encoded;
    }
    for (std::string bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "=Zm9"})
        EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
}

TEST(InMemoryDefaults, TypedReadersAnswerOnlyTheirKind) {
    InMemoryDefaults d;
    d.set("ports", json::array({3000, "x"}));
    d.setData("events", {'[', ']'});
    EXPECT_TRUE(d.array("ports"));
    EXPECT_EQ(d.data("ports"), std::nullopt);
    EXPECT_EQ(d.data("events"), (Defaults::Data{'[', ']'}));
    d.remove("events");
    EXPECT_EQ(d.object("events"), std::nullopt);
}
