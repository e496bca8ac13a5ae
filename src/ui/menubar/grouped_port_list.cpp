#include "ui/menubar/grouped_port_list.h"

#include "ui/kit/row_reconciler.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/menubar/port_list_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quaymark {

namespace {

constexpr auto kScrollDuration = 150; // ms, ease-out
constexpr int kNameWidth = 300;

void setSecondary(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, withOpacity(w->palette().color(QPalette::WindowText), 0.55));
    w->setPalette(p);
}

// Until the panel's own row lands: the port's name and number at the row height.
QWidget* makeRow(const RowEntry& row) {
    auto* widget = new QWidget;
    widget->setObjectName(QString::fromStdString(row.id()));
    widget->setProperty("rowId", QString::fromStdString(row.id()));
    widget->setFixedHeight(int(PortListState::kRowHeight));
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(8, 0, 8, 0);
    auto* name = new QLabel;
    name->setTextFormat(Qt::PlainText);
    name->setFont(kitFont(13, QFont::Medium));
    // One line, elided, so a long name never widens the panel.
    name->setText(
        QFontMetrics(name->font())
            .elidedText(QString::fromStdString(row.port.displayName()), Qt::ElideRight, kNameWidth));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* port = new QLabel(QString(":%1").arg(row.port.port));
    port->setTextFormat(Qt::PlainText);
    port->setFont(kitFont(12, QFont::Normal, FontDesign::monospaced));
    setSecondary(port);
    line->addWidget(name, 1);
    line->addWidget(port);
    return widget;
}

} // namespace

QWidget* sectionHeader(const QString& title, int count) {
    auto* header = new QWidget;
    header->setObjectName("sectionHeader");
    header->setFixedHeight(int(PortListState::kSectionHeaderHeight));
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(8, 0, 8, 4);
    line->setSpacing(6);
    line->setAlignment(Qt::AlignBottom);
    auto* name = new QLabel(title.toUpper());
    name->setTextFormat(Qt::PlainText);
    QFont font = kitFont(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    name->setFont(font);
    setSecondary(name);
    auto* number = new QLabel(QString::number(count));
    number->setFont(kitFont(10, QFont::Medium, FontDesign::monospacedDigits));
    setSecondary(number);
    line->addWidget(name, 0, Qt::AlignBottom);
    line->addWidget(number, 0, Qt::AlignBottom);
    line->addStretch(1);
    return header;
}

GroupedPortList::GroupedPortList(QWidget* parent) : QScrollArea(parent) {
    setObjectName("portList");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // The panel's material shows through the whole list.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
}

void GroupedPortList::setRowBuilder(MakeRow make, UpdateRow update) {
    makeRow_ = std::move(make);
    updateRow_ = std::move(update);
}

void GroupedPortList::updateRows() {
    for (const auto& entry : entries_)
        if (auto it = rows_.find(entry.id()); it != rows_.end()) updateRow_(it->second, entry);
}

void GroupedPortList::placeRows(const std::vector<PortSection>& sections) {
    std::vector<RowEntry> entries;
    for (const auto& section : sections)
        entries.insert(entries.end(), section.rows.begin(), section.rows.end());
    auto changes = reconcileRows(entries_, entries, [](const RowEntry& r) { return r.id(); });
    if (!changes) { // ids repeat: nothing can be matched, so every row is new
        for (auto& [id, widget] : rows_)
            delete widget;
        rows_.clear();
        changes = RowChanges{};
        for (size_t i = 0; i < entries.size(); ++i)
            changes->inserted.push_back(i);
    }
    for (size_t index : changes->removed) {
        auto it = rows_.find(entries_[index].id());
        if (it == rows_.end()) continue;
        delete it->second;
        rows_.erase(it);
    }
    for (size_t index : changes->inserted) {
        auto* widget = makeRow_(entries[index]);
        rows_[entries[index].id()] = widget;
        updateRow_(widget, entries[index]);
    }
    for (size_t index : changes->changed)
        updateRow_(rows_.at(entries[index].id()), entries[index]);
    entries_ = std::move(entries);

    // The same stack, its headers redrawn and the kept rows put back in the new order.
    auto* column = static_cast<QVBoxLayout*>(stack_->layout());
    while (auto* item = column->takeAt(0)) {
        if (auto* w = item->widget(); w && w->objectName() == "sectionHeader") delete w;
        delete item;
    }
    for (const auto& section : sections) {
        column->addWidget(sectionHeader(
            QString::fromUtf8(section.group.rawValue().data(), qsizetype(section.group.rawValue().size())),
            int(section.rows.size())));
        for (const auto& row : section.rows)
            column->addWidget(rows_.at(row.id()));
    }
    column->addStretch(1);
    setFixedHeight(int(listHeight(sections)));
}

void GroupedPortList::setSections(const std::vector<PortSection>& sections) {
    if (makeRow_) {
        if (!stack_) {
            stack_ = new QWidget;
            auto* column = new QVBoxLayout(stack_);
            column->setContentsMargins(6, 0, 6, 6);
            column->setSpacing(0);
            setWidget(stack_);
            stack_->setAutoFillBackground(false);
        }
        placeRows(sections);
        return;
    }
    const int scrolled = verticalScrollBar()->value();
    stack_ = new QWidget;
    stack_->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(stack_);
    column->setContentsMargins(6, 0, 6, 6);
    column->setSpacing(0);
    for (const auto& section : sections) {
        column->addWidget(sectionHeader(
            QString::fromUtf8(section.group.rawValue().data(), qsizetype(section.group.rawValue().size())),
            int(section.rows.size())));
        for (const auto& row : section.rows)
            column->addWidget(makeRow(row));
    }
    column->addStretch(1);
    setWidget(stack_);                    // deletes the old stack
    stack_->setAutoFillBackground(false); // the panel's material shows through
    setFixedHeight(int(listHeight(sections)));
    verticalScrollBar()->setValue(scrolled);
}

QWidget* GroupedPortList::row(const std::string& rowId) const {
    return stack_ ? stack_->findChild<QWidget*>(QString::fromStdString(rowId)) : nullptr;
}

void GroupedPortList::scrollToRow(const std::string& rowId) {
    QWidget* target = row(rowId);
    if (!target) return;
    QScrollBar* bar = verticalScrollBar();
    const int top = target->y(), bottom = target->y() + target->height();
    const int visible = viewport()->height();
    int value = bar->value();
    if (top < value)
        value = top;
    else if (bottom > value + visible)
        value = bottom - visible;
    else
        return;
    if (reduceMotion()) {
        bar->setValue(value);
        return;
    }
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(kScrollDuration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace quaymark
