#include "store/record_json.h"

#include "platform/defaults.h"
#include "store/record_support.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

using nlohmann::json;
using nlohmann::ordered_json;

namespace quaymark {

namespace {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& required(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) throw DecodeError(std::string("missing key ") + key);
    return *it;
}

// Missing keys and null both read as absent.
const json* optionalKey(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::string text(const json& v) {
    if (!v.is_string()) throw DecodeError("not a string");
    return v.get<std::string>();
}

int64_t integer(const json& v) {
    auto i = Defaults::asInteger(v);
    if (!i) throw DecodeError("not a 64-bit integer");
    return *i;
}

int32_t integer32(const json& v) {
    int64_t i = integer(v);
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        throw DecodeError("not a 32-bit integer");
    return int32_t(i);
}

UUID uuid(const json& v) {
    auto id = UUID::parse(text(v));
    if (!id) throw DecodeError("not a UUID");
    return *id;
}

const json& array(const json& v) {
    if (!v.is_array()) throw DecodeError("not an array");
    return v;
}

const json& object(const json& v) {
    if (!v.is_object()) throw DecodeError("not an object");
    return v;
}

PortEvent decodeEvent(const json& raw) {
    const json& o = object(raw);
    PortEvent e;
    e.id = uuid(required(o, "id"));
    const json& date = required(o, "date");
    if (!date.is_number()) throw DecodeError("date is not a number");
    e.date = dateFromReferenceSeconds(date.get<double>());
    e.port = integer(required(o, "port"));
    if (const json* others = optionalKey(o, "otherPorts")) {
        std::vector<int64_t> ports;
        for (const auto& p : array(*others))
            ports.push_back(integer(p));
        e.otherPorts = std::move(ports);
    }
    if (const json* pid = optionalKey(o, "pid")) e.pid = integer32(*pid);
    e.name = text(required(o, "name"));
    const json& started = required(o, "started");
    if (!started.is_boolean()) throw DecodeError("started is not a boolean");
    e.started = started.get<bool>();
    return e;
}

Stack decodeStack(const json& raw) {
    const json& o = object(raw);
    Stack s;
    s.id = uuid(required(o, "id"));
    s.name = text(required(o, "name"));
    for (const auto& c : array(required(o, "commands"))) {
        const json& command = object(c);
        s.commands.push_back({text(required(command, "args")), text(required(command, "cwd"))});
    }
    return s;
}

template <class T, class F> std::optional<std::vector<T>> decodeParsed(const json& parsed, F decodeOne) {
    if (!parsed.is_array()) return std::nullopt;
    std::vector<T> out;
    out.reserve(parsed.size());
    try {
        for (const auto& element : parsed)
            out.push_back(decodeOne(element));
    } catch (const DecodeError&) {
        return std::nullopt;
    }
    return out;
}

template <class T, class F> std::optional<std::vector<T>> decodeArray(std::string_view text, F decodeOne) {
    json parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return decodeParsed<T>(parsed, decodeOne);
}

std::string dump(const ordered_json& value) {
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

template <class Json> Json eventObject(const PortEvent& e) {
    Json o;
    o["id"] = e.id.uuidString();
    o["date"] = secondsSinceReferenceDate(e.date);
    o["port"] = e.port;
    if (e.otherPorts) o["otherPorts"] = *e.otherPorts;
    if (e.pid) o["pid"] = *e.pid;
    o["name"] = e.name;
    o["started"] = e.started;
    return o;
}

} // namespace

json encodeEvent(const PortEvent& event) {
    return eventObject<json>(event);
}

std::string encodeEvents(const std::vector<PortEvent>& events) {
    ordered_json out = ordered_json::array();
    for (const auto& e : events)
        out.push_back(eventObject<ordered_json>(e));
    return dump(out);
}

std::optional<std::vector<PortEvent>> decodeEvents(std::string_view text) {
    return decodeArray<PortEvent>(text, decodeEvent);
}

std::optional<std::vector<PortEvent>> decodeEventList(const json& array) {
    return decodeParsed<PortEvent>(array, decodeEvent);
}

std::string encodeStacks(const std::vector<Stack>& stacks) {
    ordered_json out = ordered_json::array();
    for (const auto& s : stacks) {
        ordered_json commands = ordered_json::array();
        for (const auto& c : s.commands)
            commands.push_back(ordered_json{{"args", c.args}, {"cwd", c.cwd}});
        ordered_json o;
        o["id"] = s.id.uuidString();
        o["name"] = s.name;
        o["commands"] = std::move(commands);
        out.push_back(std::move(o));
    }
    return dump(out);
}

std::optional<std::vector<Stack>> decodeStacks(std::string_view text) {
    return decodeArray<Stack>(text, decodeStack);
}

std::optional<std::vector<Stack>> decodeStackList(const json& array) {
    return decodeParsed<Stack>(array, decodeStack);
}

} // namespace quaymark
