#pragma once

#include "ui/kit/row_entries.h"
#include "ui/kit/widgets/keyed_views.h"
#include "ui/kit/widgets/near_rows.h"

#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace quaymark {

class ListMotion;

// A section header of the panel: the title in capitals and the count, at the fixed header height.
// The stacks section uses it too.
class PanelSectionHeader : public QWidget {
    Q_OBJECT
  public:
    PanelSectionHeader(const QString& title, int count);
    void setCount(int count);

  private:
    QLabel* count_;
};

// The panel's grouped list: sections of rows at their fixed heights inside a scroll view exactly
// as tall as they need, up to the most the panel allows. Rows are kept by row id and headers by
// section, so the ones that stay keep their widgets, and with them hover and their buttons' state.
class GroupedPortList : public QScrollArea {
    Q_OBJECT
  public:
    // How rows are made and brought up to date.
    using MakeRow = std::function<QWidget*(const RowEntry&)>;
    using UpdateRow = std::function<void(QWidget*, const RowEntry&)>;
    GroupedPortList(MakeRow make, UpdateRow update, QWidget* parent = nullptr);

    // Replaces the sections and brings every row seen (or a screen away) up to date, the others
    // as they scroll into view; keeps the scroll position. A row far from view is built when it
    // comes near: until then a stand-in holds its place.
    void setSections(std::vector<PortSection> sections);
    // Gives up the sections last set, to lend their records to the next ones; until setSections
    // is called again, rows are brought up to date by nothing.
    std::vector<PortSection> takeSections();
    // Scrolls only as far as needed to bring the row into view.
    void scrollToRow(const RowId& rowId);
    // The row's widget, built now if it was not yet.
    QWidget* row(const RowId& rowId);
    // New rows fading in as they come down into their places.
    ListMotion* motion() const { return motion_; }
    // Rows and headers sliding from where they were drawn to their new places.
    QVariantAnimation* sliding() const { return sliding_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QRect shownArea() const;
    // Whether a view at this place is seen, or within a screen of what is.
    bool nearlySeen(double y) const;
    // Brings the rows behind their entries that came near the shown area up to date.
    void refreshSeenRows();
    double placeOf(const QWidget* view) const;
    void slide(const std::vector<QWidget*>& order, const std::unordered_map<const QWidget*, double>& drawnY);
    // Where a view is drawn now: mid-slide, where the slide has it.
    double drawnYOf(const QWidget* view) const;
    void placeSliding(double progress);
    void landSlides();

    QWidget* stack_;
    QVBoxLayout* column_;
    NearRows rows_;
    KeyedViews<PanelSectionHeader> headers_;
    ListMotion* motion_;
    // A slide moves the views themselves, never a picture of them: a picture of a widget inside
    // the panel is taken by a walk over every widget of the panel.
    struct Slide {
        QPointer<QWidget> view;
        double from = 0;
        double to = 0;
    };
    QVariantAnimation* sliding_;
    std::vector<Slide> slides_;
    std::unordered_map<const QWidget*, double> places_;
    std::vector<PortSection> sections_; // what the rows' entries point into
};

} // namespace quaymark
