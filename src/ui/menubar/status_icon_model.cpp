#include "ui/menubar/status_icon_model.h"

namespace quaymark {

StatusIconModel StatusIconModel::forDownPorts(const std::set<int64_t>& down) {
    StatusIconModel model;
    if (down.empty()) {
        model.tooltip = "Quaymark";
        model.accessibleName = "Quaymark";
        model.themeIconName = "org.quaymark.Quaymark-symbolic";
        return model;
    }
    model.alert = true;
    model.width = 20;
    model.accessibleName = "Quaymark — a watched port stopped";
    model.themeIconName = "org.quaymark.Quaymark-alert-symbolic";
    std::string list;
    for (int64_t port : down) { // a std::set is already ascending
        if (!list.empty()) list += ", ";
        list += std::to_string(port);
    }
    model.tooltip = std::string("Stopped: port") + (down.size() == 1 ? "" : "s") + " " + list;
    return model;
}

StatusIconModel StatusIconModel::forPanel(const std::set<int64_t>& down, bool panelOpen) {
    StatusIconModel model = forDownPorts(down);
    model.highlighted = panelOpen;
    // A tray that draws the installed symbolic icon in its own colours would leave the highlight out.
    if (panelOpen) model.themeIconName.clear();
    return model;
}

std::string StatusIconModel::trayToolTip() const {
    return tooltip == accessibleName ? tooltip : accessibleName + "\n" + tooltip;
}

} // namespace quaymark
