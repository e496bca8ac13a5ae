#pragma once

#include "discovery/health.h"
#include "ui/kit/color.h"
#include "ui/kit/row_entries.h"

#include <optional>
#include <string>

namespace quaymark {

class PortsPageModel;

// Everything one row of the ports page shows, from its entry, the store and the page's state.
struct PortRowLook {
    static constexpr double kHeight = 58;
    static constexpr double kPadding = 12;
    static constexpr double kSpacing = 12;
    static constexpr double kSpacerMin = 8;
    static constexpr double kTileSize = 34;
    static constexpr double kDotSize = 10;
    static constexpr double kDotOverhang = 3;
    static constexpr double kThumbnailWidth = 60;
    static constexpr double kThumbnailRadius = 5;
    static constexpr double kChipWidth = 64;
    static constexpr double kPillsWidth = 96;
    // What a title keeps (about twelve characters) before a row too narrow for its thumbnail
    // leaves it out, and before the hover actions lie over the pieces instead of beside them.
    static constexpr double kTextsKept = 100;

    RowId id;
    bool selected = false;
    bool hovered = false;
    bool armed = false;
    bool copied = false;
    bool showsActions = false; // hovered, selected or armed
    // The dot and the chip: web rows whose last probe gave a known result.
    std::optional<Health> health;
    bool showsOpen = false;
    std::string copyTitle;
    std::string copySymbol;
    NamedColor copyTint = NamedColor::secondary;
    std::string stopTitle;
    std::string armedTitle;
    // The thumbnail's help text; none when no thumbnail is shown.
    std::optional<std::string> thumbnailHelp;
    std::string portPill;
    // "+N" for the process's further ports in this section, with all of them as its help.
    std::optional<std::string> morePill;
    std::string morePillHelp;
    bool operator==(const PortRowLook&) const = default;
};

// showPreviews: the website-previews setting.
// menuOpen: the row's menu is open, which marks the row as a hover does, wherever the pointer is.
PortRowLook portRowLook(const RowEntry& entry, const PortsPageModel& page, bool showPreviews,
                        bool menuOpen = false);

} // namespace quaymark
