#pragma once

#include "ui/kit/row_entries.h"

#include <QScrollArea>
#include <QString>

#include <functional>
#include <map>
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

    // How rows are made and brought up to date; without it, plain placeholder rows.
    using MakeRow = std::function<QWidget*(const RowEntry&)>;
    using UpdateRow = std::function<void(QWidget*, const RowEntry&)>;
    void setRowBuilder(MakeRow make, UpdateRow update);

    // Replaces the sections; keeps the scroll position, and with a row builder the widgets of rows
    // that stay (matched by row id), updating only those whose entry changed.
    void setSections(const std::vector<PortSection>& sections);
    // Brings every row up to date, as after a change of the view state.
    void updateRows();
    // Scrolls only as far as needed to bring the row into view.
    void scrollToRow(const std::string& rowId);
    QWidget* row(const std::string& rowId) const;

  private:
    void placeRows(const std::vector<PortSection>& sections);

    QWidget* stack_ = nullptr;
    MakeRow makeRow_;
    UpdateRow updateRow_;
    std::vector<RowEntry> entries_;
    std::map<std::string, QWidget*> rows_;
};

} // namespace quaymark
