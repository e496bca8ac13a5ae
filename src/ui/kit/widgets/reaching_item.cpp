#include "ui/kit/widgets/reaching_item.h"

#include <QBoxLayout>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace quaymark {

namespace {

// The widget's own item, told the slot's sizes and laid out past them.
class ReachingItem : public QLayoutItem {
  public:
    ReachingItem(QWidget* widget, QMargins reach, Qt::Alignment alignment)
        : QLayoutItem(alignment), inner_(widget), reach_(reach) {
        inner_.setAlignment(alignment);
    }
    QSize sizeHint() const override { return slot(inner_.sizeHint()); }
    QSize minimumSize() const override { return slot(inner_.minimumSize()); }
    QSize maximumSize() const override { return slot(inner_.maximumSize()); }
    Qt::Orientations expandingDirections() const override { return inner_.expandingDirections(); }
    bool isEmpty() const override { return inner_.isEmpty(); }
    bool hasHeightForWidth() const override { return inner_.hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        return inner_.heightForWidth(width + reach_.left() + reach_.right()) - reach_.top() - reach_.bottom();
    }
    int minimumHeightForWidth(int width) const override {
        return inner_.minimumHeightForWidth(width + reach_.left() + reach_.right()) - reach_.top() -
               reach_.bottom();
    }
    void setGeometry(const QRect& rect) override { inner_.setGeometry(rect.marginsAdded(reach_)); }
    QRect geometry() const override { return inner_.geometry().marginsRemoved(reach_); }
    QWidget* widget() const override { return inner_.widget(); }
    void invalidate() override { inner_.invalidate(); }
    QSizePolicy::ControlTypes controlTypes() const override { return inner_.controlTypes(); }

  private:
    // Never below nothing: a hidden widget's item is empty, and a negative size would hand its
    // reach to the items beside it.
    QSize slot(QSize size) const {
        const auto shrink = [](int value, int by) {
            return value >= QWIDGETSIZE_MAX ? value : std::max(0, value - by);
        };
        return {shrink(size.width(), reach_.left() + reach_.right()),
                shrink(size.height(), reach_.top() + reach_.bottom())};
    }

    QWidgetItem inner_;
    QMargins reach_;
};

} // namespace

void addReaching(QBoxLayout* layout, QWidget* widget, QMargins reach, int stretch, Qt::Alignment alignment) {
    widget->setContentsMargins(reach);
    // Added as any widget first, so it is adopted and shown as the layout's own.
    layout->addWidget(widget);
    delete layout->takeAt(layout->count() - 1);
    layout->insertItem(-1, new ReachingItem(widget, reach, alignment));
    layout->setStretch(layout->count() - 1, stretch);
}

} // namespace quaymark
