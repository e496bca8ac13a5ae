#include "ui/menubar/grouped_port_list.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/menubar/port_list_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

#include <unordered_set>

namespace quaymark {

namespace {

constexpr auto kScrollDuration = 150; // ms, ease-out

void setSecondary(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, withOpacity(w->palette().color(QPalette::WindowText), 0.55));
    w->setPalette(p);
}

QString groupTitle(const PortSection& section) {
    return QString::fromUtf8(section.group.rawValue().data(), qsizetype(section.group.rawValue().size()));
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
    number->setObjectName("sectionCount");
    number->setFont(kitFont(10, QFont::Medium, FontDesign::monospacedDigits));
    setSecondary(number);
    line->addWidget(name, 0, Qt::AlignBottom);
    line->addWidget(number, 0, Qt::AlignBottom);
    line->addStretch(1);
    return header;
}

void setSectionCount(QWidget* header, int count) {
    if (auto* number = header->findChild<QLabel*>("sectionCount")) number->setText(QString::number(count));
}

GroupedPortList::GroupedPortList(MakeRow make, UpdateRow update, QWidget* parent)
    : QScrollArea(parent), stack_(new QWidget), column_(new QVBoxLayout(stack_)), makeRow_(std::move(make)),
      updateRow_(std::move(update)) {
    setObjectName("portList");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // The panel's material shows through the whole list.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    column_->setContentsMargins(6, 0, 6, 6);
    column_->setSpacing(0);
    setWidget(stack_);
    stack_->setAutoFillBackground(false);
}

void GroupedPortList::setSections(const std::vector<PortSection>& sections) {
    std::vector<const RowEntry*> entries;
    std::vector<std::string> rowIds, sectionKeys;
    for (const auto& section : sections) {
        sectionKeys.push_back(groupTitle(section).toStdString());
        for (const auto& row : section.rows) {
            entries.push_back(&row);
            rowIds.push_back(row.id());
        }
    }
    headers_.update(
        sectionKeys,
        [&](size_t index) {
            QWidget* header = sectionHeader(groupTitle(sections[index]), int(sections[index].rows.size()));
            header->setParent(stack_);
            return header;
        },
        [&](QWidget* header, size_t index) { setSectionCount(header, int(sections[index].rows.size())); });

    rows_.update(
        rowIds,
        [&](size_t index) {
            QWidget* row = makeRow_(*entries[index]);
            row->setParent(stack_);
            return row;
        },
        [&](QWidget* row, size_t index) { updateRow_(row, *entries[index]); });
    std::vector<QWidget*> order;
    std::unordered_set<QWidget*> placed; // a row id given twice is shown once
    for (const auto& section : sections) {
        if (QWidget* header = headers_.find(groupTitle(section).toStdString())) order.push_back(header);
        for (const auto& row : section.rows)
            if (QWidget* widget = rows_.find(row.id()); widget && placed.insert(widget).second)
                order.push_back(widget);
    }
    placeInOrder(column_, order, true);
    for (QWidget* widget : order)
        widget->show();
    setFixedHeight(int(listHeight(sections)));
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
