#pragma once

#include "ui/kit/row_entries.h"

#include <QScrollArea>
#include <QString>

#include <string>
#include <vector>

namespace quaymark {

// A section header of the panel: the title in capitals and the count, at the fixed header height.
// The stacks section uses it too.
QWidget* sectionHeader(const QString& title, int count);

// The panel's grouped list: sections of rows at their fixed heights inside a scroll view exactly
// as tall as they need, up to the most the panel allows.
class GroupedPortList : public QScrollArea {
    Q_OBJECT
  public:
    explicit GroupedPortList(QWidget* parent = nullptr);

    // Replaces the sections; keeps the scroll position.
    void setSections(const std::vector<PortSection>& sections);
    // Scrolls only as far as needed to bring the row into view.
    void scrollToRow(const std::string& rowId);
    QWidget* row(const std::string& rowId) const;

  private:
    QWidget* stack_ = nullptr;
};

} // namespace quaymark
