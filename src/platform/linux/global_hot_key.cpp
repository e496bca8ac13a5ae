#include "platform/linux/global_hot_key.h"

#include "async/executor.h"
#include "discovery/unicode_text.h"
#include "platform/defaults.h"
#include "platform/key_table.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <limits>

namespace quaymark {

namespace {

using ordered_json = nlohmann::ordered_json;

constexpr uint32_t globalModifierFlags = event_flags::control | event_flags::option | event_flags::command;

// The glyphs stand in this order whatever order the keys were pressed in.
struct Modifier {
    uint32_t flag;
    const char* glyph;
    uint32_t carbon;
};
constexpr Modifier modifierOrder[] = {
    {event_flags::control, "⌃", carbon_modifiers::control},
    {event_flags::option, "⌥", carbon_modifiers::option},
    {event_flags::shift, "⇧", carbon_modifiers::shift},
    {event_flags::command, "⌘", carbon_modifiers::command},
};

// How a PC keyboard names the stored modifiers, in the order Linux desktops write them.
struct PcModifier {
    uint32_t carbon;
    const char* name;
};
constexpr PcModifier pcOrder[] = {
    {carbon_modifiers::command, "Ctrl"},
    {carbon_modifiers::option, "Alt"},
    {carbon_modifiers::shift, "Shift"},
    {carbon_modifiers::control, "Super"},
};

std::optional<uint32_t> unsignedMember(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        auto value = it->get<uint64_t>();
        if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
        return static_cast<uint32_t>(value);
    }
    if (it->is_number_integer()) {
        auto value = it->get<int64_t>();
        if (value < 0 || value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
        return static_cast<uint32_t>(value);
    }
    return std::nullopt;
}

} // namespace

LogSink standardErrorLog() {
    return [](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stderr);
    };
}

std::optional<GlobalHotKey::Shortcut> GlobalHotKey::Shortcut::fromEvent(const KeyEvent& event) {
    uint32_t flags = eventFlagsFromQt(event.qtModifiers);
    if ((flags & globalModifierFlags) == 0) return std::nullopt;
    auto keyCode = keyCodeForQtKey(event.qtKey);
    if (!keyCode) return std::nullopt;

    std::string label;
    switch (*keyCode) {
    case 49:
        label = "Space";
        break;
    case 48:
        label = "⇥";
        break;
    case 36:
        label = "↩";
        break;
    default:
        label = uppercased(event.characters);
    }
    if (label.empty()) return std::nullopt;

    Shortcut shortcut{*keyCode, 0, ""};
    for (const auto& modifier : modifierOrder) {
        if ((flags & modifier.flag) == 0) continue;
        shortcut.display += modifier.glyph;
        shortcut.carbonModifiers |= modifier.carbon;
    }
    shortcut.display += label;
    return shortcut;
}

GlobalHotKey::Shortcut GlobalHotKey::Shortcut::defaultShortcut() {
    return {35, carbon_modifiers::command | carbon_modifiers::option, "⌥⌘P"};
}

bool GlobalHotKey::Shortcut::isGlobal() const {
    constexpr uint32_t global =
        carbon_modifiers::command | carbon_modifiers::option | carbon_modifiers::control;
    return (carbonModifiers & global) != 0 && keyLabelForKeyCode(keyCode).has_value();
}

std::vector<std::string> GlobalHotKey::Shortcut::caps() const {
    std::vector<std::string> keys;
    for (const auto& modifier : pcOrder)
        if (carbonModifiers & modifier.carbon) keys.emplace_back(modifier.name);
    if (auto label = keyLabelForKeyCode(keyCode)) keys.push_back(std::move(*label));
    return keys;
}

std::string GlobalHotKey::Shortcut::text() const {
    std::string joined;
    for (const std::string& key : caps())
        joined += (joined.empty() ? "" : "+") + key;
    return joined;
}

std::string GlobalHotKey::Shortcut::json() const {
    ordered_json object;
    object["keyCode"] = keyCode;
    object["carbonModifiers"] = carbonModifiers;
    object["display"] = display;
    // A display text that is not UTF-8 is written with replacement characters, never dropped.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<GlobalHotKey::Shortcut> GlobalHotKey::Shortcut::fromJson(std::string_view text) {
    auto value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_object()) return std::nullopt;
    auto keyCode = unsignedMember(value, "keyCode");
    auto modifiers = unsignedMember(value, "carbonModifiers");
    auto display = value.find("display");
    if (!keyCode || !modifiers || display == value.end() || !display->is_string()) return std::nullopt;
    return Shortcut{*keyCode, *modifiers, display->get<std::string>()};
}

GlobalHotKey::GlobalHotKey(Defaults& defaults, Executor& executor, std::unique_ptr<BackEnd> backEnd,
                           LogSink log)
    : defaults_(defaults), executor_(executor), backEnd_(std::move(backEnd)), log_(std::move(log)),
      alive_(std::make_shared<GlobalHotKey*>(this)) {
    listenForAnswers();
}

GlobalHotKey::~GlobalHotKey() {
    if (backEnd_) backEnd_->answered = nullptr;
}

void GlobalHotKey::setBackEnd(std::unique_ptr<BackEnd> backEnd) {
    backEnd_ = std::move(backEnd);
    listenForAnswers();
}

void GlobalHotKey::listenForAnswers() {
    if (!backEnd_) return;
    std::weak_ptr<GlobalHotKey*> weak = alive_;
    backEnd_->answered = [weak](int status) {
        if (auto self = weak.lock()) (*self)->answered(status);
    };
}

void GlobalHotKey::log(const std::string& message) {
    if (log_) log_(message);
}

const GlobalHotKey::Shortcut& GlobalHotKey::current() {
    if (!current_) current_ = loadCurrent();
    return *current_;
}

GlobalHotKey::Shortcut GlobalHotKey::loadCurrent() const {
    if (auto data = defaults_.data(defaultsKey)) {
        std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
        if (auto stored = Shortcut::fromJson(text); stored && stored->isGlobal()) return *stored;
    }
    return Shortcut::defaultShortcut();
}

void GlobalHotKey::setUp() {
    if (didSetUp_) return;
    didSetUp_ = true;
    log("hotkey: setting up " + current().text());

    std::weak_ptr<GlobalHotKey*> weak = alive_;
    int status = backEnd_->install([weak, &executor = executor_] {
        // The press runs on a later turn of the main loop, never inside the back end's handler.
        executor.post([weak] {
            if (auto self = weak.lock()) (*self)->fire();
        });
    });
    if (status != 0) log("hotkey: InstallEventHandler failed: " + std::to_string(status));

    HotKeyRegistration result = attempt(current());
    if (result != HotKeyRegistration::registered) {
        setCurrent(Shortcut::defaultShortcut());
        result = attempt(*current_);
    } else if (waitingFor_ && !(*waitingFor_ == Shortcut::defaultShortcut())) {
        fallback_ = Shortcut::defaultShortcut(); // as a refusal at once would, for this run
    }
    registration = result;
}

bool GlobalHotKey::registerShortcut(const Shortcut& shortcut) {
    registration = attempt(shortcut);
    return registration.get() == HotKeyRegistration::registered;
}

HotKeyRegistration GlobalHotKey::attempt(const Shortcut& shortcut) {
    waitingFor_.reset();
    fallback_.reset();
    savedBefore_.reset();
    int status = backEnd_->registerShortcut(shortcut);
    if (status == BackEnd::waiting) {
        registered_ = true;
        waitingFor_ = shortcut;
        log("hotkey: asked the desktop for " + shortcut.text());
        return HotKeyRegistration::registered;
    }
    if (status == 0) {
        registered_ = true;
        log("hotkey: registered " + shortcut.text());
        return HotKeyRegistration::registered;
    }
    log("hotkey: couldn't register " + shortcut.text() + ": " + std::to_string(status));
    return backEnd_->isAvailable() ? HotKeyRegistration::taken : HotKeyRegistration::noService;
}

void GlobalHotKey::fire() {
    log("hotkey: pressed");
    if (onPress) onPress();
}

GlobalHotKey::Outcome GlobalHotKey::update(const Shortcut& shortcut) {
    Shortcut old = current();
    std::optional<Defaults::Data> saved = defaults_.data(defaultsKey);
    if (registered_) backEnd_->unregisterShortcut();
    registered_ = false;
    const HotKeyRegistration result = attempt(shortcut);
    if (result == HotKeyRegistration::registered) {
        save(shortcut);
        if (waitingFor_ && !(old == shortcut)) {
            fallback_ = old;
            savedBefore_ = std::move(saved);
        }
        setCurrent(shortcut);
        registration = result;
        return {result};
    }
    registerShortcut(old);
    return {result};
}

void GlobalHotKey::setCurrent(const Shortcut& shortcut) {
    const bool changed = !current_ || !(*current_ == shortcut);
    current_ = shortcut;
    if (changed) changes_.tell();
}

void GlobalHotKey::save(const Shortcut& shortcut) {
    auto text = shortcut.json();
    defaults_.setData(defaultsKey, Defaults::Data(text.begin(), text.end()));
}

void GlobalHotKey::answered(int status) {
    if (!waitingFor_) return;
    const Shortcut asked = *std::exchange(waitingFor_, std::nullopt);
    const std::optional<Shortcut> fallback = std::exchange(fallback_, std::nullopt);
    const auto savedBefore = std::exchange(savedBefore_, std::nullopt);
    if (status == 0) {
        log("hotkey: registered " + asked.text());
        return;
    }
    log("hotkey: couldn't register " + asked.text() + ": " + std::to_string(status));
    registered_ = false;
    if (!fallback) {
        registration = HotKeyRegistration::taken;
        return;
    }
    // What a refusal at once would have left: the shortcut before it, and what was saved.
    if (savedBefore && *savedBefore)
        defaults_.setData(defaultsKey, **savedBefore);
    else if (savedBefore)
        defaults_.remove(defaultsKey);
    setCurrent(*fallback);
    registerShortcut(*fallback);
}

void GlobalHotKey::pause() {
    if (pauses_++ > 0) return;
    registerOnResume_ = registered_;
    if (!registered_) return;
    backEnd_->unregisterShortcut();
    registered_ = false;
    log("hotkey: paused");
}

void GlobalHotKey::resume() {
    if (pauses_ == 0) return;
    if (--pauses_ > 0) {
        // A recorder that ended with update() registered its key; another one still waits.
        if (registered_) {
            backEnd_->unregisterShortcut();
            registered_ = false;
            registerOnResume_ = true;
        }
        return;
    }
    if (!registered_ && registerOnResume_) registerShortcut(current());
    registerOnResume_ = false;
}

} // namespace quaymark
