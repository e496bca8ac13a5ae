/*
 * Keeps the list of gallery pages and gives them a common body. Each Registration adds a named
 * builder during static initialisation, pages() returns the builders sorted by name, and Sheet
 * lays out captioned rows of widgets.
 */
#include "gallery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace quaymark::gallery {

namespace {

std::vector<Page>& registry() {
    // A function-local static is built on first use, so Registrations in any file can add to it in
    // whatever order their static initialisers run.
    static std::vector<Page> all;
    return all;
}

} // namespace

Registration::Registration(std::string name, std::function<QWidget*()> build) {
    registry().push_back({std::move(name), std::move(build)});
}

const std::vector<Page>& pages() {
    std::vector<Page>& all = registry();
    // The list is sorted on every call, so it is in name order no matter how registration went;
    // std::sort leaves equal names in no set order.
    std::sort(all.begin(), all.end(), [](const Page& a, const Page& b) { return a.name < b.name; });
    return all;
}

Sheet::Sheet() {
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    // With a fixed-size constraint, the sheet takes exactly the size of its rows.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void Sheet::addRow(const QString& caption, const std::vector<QWidget*>& widgets, int spacing) {
    auto* label = new QLabel(caption);
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    layout()->addWidget(label);
    auto* row = new QHBoxLayout();
    row->setSpacing(spacing);
    for (QWidget* widget : widgets)
        row->addWidget(widget, 0, Qt::AlignVCenter);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

QWidget* stage(int width, int height) {
    auto* widget = new QWidget();
    widget->setFixedSize(width, height);
    return widget;
}

} // namespace quaymark::gallery
