#pragma once

#include "discovery/listening_port.h"
#include "ui/kit/color.h"
#include "ui/kit/row_entries.h"
#include "ui/window/parts/sidebar_item.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// The command palette's state: every command built from the visible rows and the store, the
// word matching, the highlight and the two-step kill. Built anew on each opening. Main thread.
class PaletteModel {
  public:
    static constexpr std::size_t kCut = 60;
    static constexpr const char* kNoMatches = "No matching commands";
    static constexpr const char* kPlaceholder = "Type a command — “open shop”, “kill 3000”, “start stack”…";
    static constexpr const char* kSearchSymbol = "keyboard";
    static constexpr const char* kRefreshHint = "Ctrl+R";

    struct Item {
        std::string id;
        std::string title;
        std::string subtitle;
        std::string symbol;
        NamedColor tint = NamedColor::secondary;
        bool destructive = false;
        std::function<void()> run;
    };

    struct Actions {
        std::function<void(SidebarItem)> navigate;
        std::function<void(const ListeningPort&)> showPort;
        std::function<void()> close;
    };

    PaletteModel(std::shared_ptr<PortStore> store, std::vector<RowEntry> rows, Actions actions);

    std::vector<Item> allItems() const;
    std::vector<Item> matches() const { return match(allItems(), query_); }
    // Every word of the query (split at spaces, any case) inside "title subtitle"; no words gives
    // the first kCut items.
    static std::vector<Item> match(std::vector<Item> items, const std::string& query);

    // The visible ports changed while the palette is open; highlight and armed stay.
    void setRows(std::vector<RowEntry> rows) { rows_ = std::move(rows); }

    const std::string& query() const { return query_; }
    void setQuery(std::string query);
    int highlighted() const { return highlighted_; }
    const std::optional<std::string>& armed() const { return armed_; }

    // Arrow keys; false (not handled) on an empty list.
    bool move(int step, int count);
    // Return: arms a destructive item first, else closes and runs it. A held Return's repeats
    // do nothing: they never confirm what its press armed.
    void activate(const std::vector<Item>& matched, bool repeat = false);
    // A click on a row: highlights it, then as Return.
    void click(int index, const std::vector<Item>& matched);

    // The title line of an item waiting for its second Enter.
    static std::string armedTitle(const Item& item);

  private:
    std::shared_ptr<PortStore> store_;
    std::vector<RowEntry> rows_;
    Actions actions_;
    std::string query_;
    int highlighted_ = 0;
    std::optional<std::string> armed_;
};

} // namespace quaymark
