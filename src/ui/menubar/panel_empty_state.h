#pragma once

#include "ui/menubar/port_list_model.h"

#include <QWidget>

#include <functional>

namespace quaymark {

// What the panel shows in place of the list when nothing is left to show: a symbol, why, and,
// while system processes are hidden and nobody searches, a link that shows them.
class PanelEmptyState : public QWidget {
    Q_OBJECT
  public:
    PanelEmptyState(const EmptyState& state, std::function<void()> showSystemProcesses,
                    QWidget* parent = nullptr);
};

} // namespace quaymark
