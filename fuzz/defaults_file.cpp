// The stored settings file, as found on disk (written by an older version, by hand, or cut
// short): decoding what was encoded gives the same values, typed reads agree with each other,
// and a file that does not decode is moved aside whole before the first write replaces it (one
// with members that cannot be read is copied aside).
#include "platform/json_file_defaults.h"
#include "support/fuzz_check.h"
#include "support/scratch_folder.h"

#include <fstream>
#include <set>
#include <sstream>

using namespace quaymark;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A dictionary that is exactly {"$data": "<text>"} reads back as data: the stored form cannot
// tell the two apart, so such values are left out of the round-trip comparison.
bool holdsDataLookalike(const json& value) {
    if (value.is_object() && value.size() == 1 && value.contains("$data") && value["$data"].is_string())
        return true;
    if (value.is_array() || value.is_object())
        for (const auto& element : value)
            if (holdsDataLookalike(element)) return true;
    return false;
}

void checkTypedReads(const Defaults& defaults, const std::string& key) {
    const auto object = defaults.object(key);
    FUZZ_CHECK(object.has_value());
    FUZZ_CHECK(defaults.boolean(key).has_value() == object->is_boolean());
    FUZZ_CHECK(defaults.text(key).has_value() == object->is_string());
    FUZZ_CHECK(defaults.array(key).has_value() == object->is_array());
    FUZZ_CHECK(defaults.dictionary(key).has_value() == object->is_object());
    FUZZ_CHECK(defaults.data(key).has_value() == object->is_binary());
    if (defaults.integer(key)) FUZZ_CHECK(defaults.number(key).has_value());
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::asText(data, size));
    std::set<std::string> unreadable;
    const auto values = JsonFileDefaults::decode(text, &unreadable);
    if (values) {
        FUZZ_CHECK(values->is_object());
        const auto again = JsonFileDefaults::decode(JsonFileDefaults::encode(*values));
        FUZZ_CHECK(again.has_value());
        if (!holdsDataLookalike(*values)) FUZZ_CHECK(*again == *values);
    }

    // Through the file itself.
    const fs::path folder = fuzz::emptyScratchFolder("defaults");
    const fs::path file = folder / "defaults.json";
    std::ofstream(file, std::ios::binary) << text;
    {
        JsonFileDefaults defaults(file);
        if (values)
            for (const auto& [key, value] : values->items())
                checkTypedReads(defaults, key);
        defaults.set("fuzz-written", true);
        FUZZ_CHECK(!defaults.lastWriteError());
    }
    if (!values || !unreadable.empty()) {
        size_t aside = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("defaults.json.corrupt-")) {
                FUZZ_CHECK(readAll(entry.path()) == text);
                ++aside;
            }
        }
        FUZZ_CHECK(aside == 1);
    }
    JsonFileDefaults reopened(file);
    FUZZ_CHECK(reopened.boolean("fuzz-written") == true);
    if (values && !holdsDataLookalike(*values)) {
        for (const auto& [key, value] : values->items())
            if (key != "fuzz-written") FUZZ_CHECK(reopened.object(key) == value);
    }
    return 0;
}
