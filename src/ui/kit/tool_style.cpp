/*
 * Picks how a port's tile is drawn by matching keywords against its lowercased command, container
 * and display name. The logo table is tried first, then the symbol table, then fixed fallbacks.
 * Within each table the rows are tried in order, and the first row with any keyword found anywhere
 * in the text wins. The row without a logo reads the arguments instead to choose a framework logo.
 * toolStyle adds the special cases: a fixed style for one exact display name, a container badge,
 * and a gray gear for projectless processes.
 */
#include "ui/kit/tool_style.h"

#include "discovery/unicode_text.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace quaymark {

namespace {

struct LogoRow {
    std::initializer_list<std::string_view> keywords;
    std::string_view logo; // empty: chosen from the arguments (the Node row)
    uint32_t rgb;
    bool isDatabase;
};

// Row order sets priority, because a text can hold several keywords: one holding both "rails" and
// "ruby" gets the rails logo, since that row comes first.
const std::array<LogoRow, 19>& logoRows() {
    static const std::array<LogoRow, 19> rows{{
        {{"laravel"}, "logo-laravel", 0xFF2D20, false},
        {{"postgres"}, "logo-postgresql", 0x4169E1, true},
        {{"mariadb"}, "logo-mariadb", 0xC0765A, true},
        {{"mysql"}, "logo-mysql", 0x4479A1, true},
        {{"mongo"}, "logo-mongodb", 0x47A248, true},
        {{"redis", "valkey"}, "logo-redis", 0xFF4438, true},
        {{"nginx"}, "logo-nginx", 0x009639, false},
        {{"httpd", "apache"}, "logo-apache", 0xD22128, false},
        {{"caddy"}, "logo-caddy", 0x1F88C0, false},
        {{"docker", "orbstack", "colima"}, "logo-docker", 0x2496ED, false},
        {{"php", "frankenphp", "artisan"}, "logo-php", 0x777BB4, false},
        {{"bun"}, "logo-bun", 0xFBF0DF, false},
        {{"deno"}, "logo-deno", 0x70FFAF, false},
        {{"node"}, "", 0, false},
        {{"python", "uvicorn", "gunicorn", "django", "flask"}, "logo-python", 0x3776AB, false},
        {{"rails", "puma"}, "logo-rubyonrails", 0xD30001, false},
        {{"ruby"}, "logo-ruby", 0xCC342D, false},
        {{"flutter"}, "logo-flutter", 0x02569B, false},
        {{"dart"}, "logo-dart", 0x0175C2, false},
    }};
    return rows;
}

struct SymbolRow {
    std::initializer_list<std::string_view> keywords;
    std::string_view symbol;
    NamedColor tint;
    bool isDatabase;
};

const std::array<SymbolRow, 7>& symbolRows() {
    static const std::array<SymbolRow, 7> rows{{
        {{"clickhouse"}, "cylinder.split.1x2.fill", NamedColor::orange, true},
        {{"memcache"}, "bolt.horizontal.fill", NamedColor::red, true},
        {{"traefik"}, "globe", NamedColor::teal, false},
        {{"adb", "emulator", "qemu"}, "iphone", NamedColor::cyan, false},
        {{"java", "gradle", "kotlin"}, "cup.and.saucer.fill", NamedColor::brown, false},
        {{"podman"}, "shippingbox.fill", NamedColor::blue, false},
        {{"code helper", "cursor", "electron", "language", ".ls", "jetbrains", "intellij"},
         "macwindow",
         NamedColor::blue,
         false},
    }};
    return rows;
}

// This is a substring search, not a whole-word one: "node" also hits "nodemon", and ".ls" hits any
// text that contains it.
bool hits(std::initializer_list<std::string_view> keywords, std::string_view text) {
    for (auto keyword : keywords)
        if (text.find(keyword) != std::string_view::npos) return true;
    return false;
}

// Node servers show the framework they run, read from the arguments only.
ToolStyle nodeStyle(std::string_view args) {
    // The checks run in order, so arguments holding both "vite" and "next" get the vite logo.
    if (args.find("vite") != std::string_view::npos) return ToolStyle::withLogo("logo-vite", 0x9135FF, false);
    if (args.find("next") != std::string_view::npos)
        return ToolStyle::withLogo("logo-nextdotjs", 0x8E8E93, false);
    return ToolStyle::withLogo("logo-nodedotjs", 0x5FA04E, false);
}

std::optional<ToolStyle> logoMatch(std::string_view text, std::string_view args) {
    for (const auto& row : logoRows()) {
        if (!hits(row.keywords, text)) continue;
        // An empty logo marks the row that reads the arguments instead.
        if (row.logo.empty()) return nodeStyle(args);
        return ToolStyle::withLogo(std::string(row.logo), row.rgb, row.isDatabase);
    }
    return std::nullopt;
}

ToolStyle symbolOrFallback(std::string_view text) {
    for (const auto& row : symbolRows())
        if (hits(row.keywords, text))
            return ToolStyle::withSymbol(std::string(row.symbol), row.tint, row.isDatabase);
    // When no symbol row hits, the gray terminal symbol is used.
    return ToolStyle::withSymbol("terminal.fill", NamedColor::gray);
}

} // namespace

ToolStyle ToolStyle::withLogo(std::string logo, uint32_t rgb, bool isDatabase) {
    ToolStyle style;
    style.symbol = "terminal.fill";
    style.tint = Color::srgb(rgb);
    style.isDatabase = isDatabase;
    style.logo = std::move(logo);
    return style;
}

ToolStyle ToolStyle::withSymbol(std::string symbol, Color tint, bool isDatabase) {
    ToolStyle style;
    style.symbol = std::move(symbol);
    style.tint = tint;
    style.isDatabase = isDatabase;
    return style;
}

std::ostream& operator<<(std::ostream& out, const ToolStyle& style) {
    // Only the fields that are set are written, e.g. "{terminal.fill, <tint>, database, logo-x}".
    out << "{" << style.symbol << ", " << style.tint << (style.isDatabase ? ", database" : "");
    if (style.logo) out << ", " << *style.logo;
    if (style.appID) out << ", app " << *style.appID;
    return out << (style.inContainer ? ", in container}" : "}");
}

ToolStyle toolStyle(const ListeningPort& port) {
    const std::string displayName = port.displayName();
    if (displayName == "Herd") {
        ToolStyle herd = ToolStyle::withSymbol("server.rack", NamedColor::red);
        herd.appID = std::string(kHerdAppID);
        return herd;
    }
    // The three names are joined with spaces and lowercased once; every keyword in the tables is
    // lowercase, so one search covers all three.
    const std::string text = lowercased(port.command + " " + port.container.value_or("") + " " + displayName);
    // The arguments are kept apart, and only the row without a logo reads them.
    const std::string args = lowercased(port.args.value_or(""));
    auto match = logoMatch(text, args);

    if (port.container) {
        if (match) {
            // The container engine's own logo gets no container badge.
            if (match->logo != "logo-docker") match->inContainer = true;
            return *match;
        }
        // A container never gets the gear fallback; only the symbol table or the terminal symbol
        // is used.
        return symbolOrFallback(text);
    }
    if (match) return *match;
    // A port with no folder, or with the root folder, counts as projectless.
    const bool projectless = !port.cwd || *port.cwd == "/";
    // A process in "/" with no logo match that is neither a brew nor a known service gets the
    // gear, even when a symbol row would have hit.
    if (!port.brewServiceName() && !port.isKnownService() && projectless)
        return ToolStyle::withSymbol("gearshape.fill", NamedColor::gray);
    return symbolOrFallback(text);
}

} // namespace quaymark
