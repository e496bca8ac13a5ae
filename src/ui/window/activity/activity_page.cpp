#include "ui/window/activity/activity_page.h"

#include "store/port_store.h"
#include "ui/kit/row_text.h"
#include "ui/kit/spring_curve.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/divider.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/port_pill.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/spring_easing.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/parts/empty_page.h"
#include "ui/window/parts/page_header.h"
#include "ui/window/parts/window_parts.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace quaymark {

namespace {

using ActivityModel::Grouping;

constexpr int kColumnWidth = 900;
constexpr int kPickerWidth = 200;
constexpr int kDurationWidth = 64;
constexpr int kSpacing = 4; // between pills
constexpr Spring kRegroupSpring{0.4, 0.85};
constexpr Spring kClearSpring{0.5, 1.0};

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The green mark of a group with a running run.
class SessionRunningDot : public QWidget {
  public:
    explicit SessionRunningDot(QWidget* parent) : QWidget(parent) {
        setFixedSize(6, 6);
        setAccessibleName("Running");
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(resolveColor(NamedColor::green, palette()));
        painter.drawEllipse(QRectF(rect()));
    }
};

qreal regroupProgress(qreal progress) {
    if (progress >= 1) return 1;
    return springProgress(kRegroupSpring, progress * springSettleSeconds(kRegroupSpring));
}

} // namespace

SegmentedPicker::SegmentedPicker(QStringList segments, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)) {
    setFont(kitFont(12));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SegmentedPicker::setCurrentIndex(int index) {
    if (index < 0 || index >= segments_.size() || index == current_) return;
    current_ = index;
    update();
    emit currentIndexChanged(index);
}

QRect SegmentedPicker::segmentRect(int index) const {
    const int count = std::max<int>(1, static_cast<int>(segments_.size()));
    const int left = width() * index / count;
    const int right = width() * (index + 1) / count;
    return QRect(left, 0, right - left, height());
}

QSize SegmentedPicker::sizeHint() const {
    return QSize(kPickerWidth, fontMetrics().height() + 10);
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillPath(continuousRoundedRect(track, 7), withOpacity(text, 0.07));
    const QRectF selected = QRectF(segmentRect(current_)).adjusted(2, 2, -2, -2);
    const QPainterPath thumb = continuousRoundedRect(selected, 5);
    painter.fillPath(thumb, controlBackgroundColor(palette()));
    painter.strokePath(thumb, QPen(withOpacity(text, 0.12), 0.5));
    for (int i = 0; i < segments_.size(); ++i) {
        if (i > 0 && i != current_ && i - 1 != current_) {
            const QRect r = segmentRect(i);
            painter.fillRect(QRectF(r.left() - 0.5, r.top() + 6, 1, r.height() - 12),
                             withOpacity(text, 0.15));
        }
        painter.setPen(text);
        QFont font = this->font();
        if (i == current_) font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.drawText(segmentRect(i), Qt::AlignCenter | Qt::TextSingleLine, segments_[i]);
    }
    paintFocusRing(painter, *this, QRectF(rect()), 7);
}

void SegmentedPicker::choose(int index) {
    if (index < 0 || index >= segments_.size() || index == current_) return;
    setCurrentIndex(index);
    emit activated(index);
}

void SegmentedPicker::mousePressEvent(QMouseEvent* event) {
    for (int i = 0; i < segments_.size(); ++i)
        if (segmentRect(i).contains(event->position().toPoint())) choose(i);
}

void SegmentedPicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left)
        choose(current_ - 1);
    else if (event->key() == Qt::Key_Right)
        choose(current_ + 1);
    else
        QWidget::keyPressEvent(event);
}

PillStrip::PillStrip(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PillStrip::setPorts(const std::vector<int64_t>& ports) {
    if (ports == ports_) return;
    ports_ = ports;
    for (PortPill* pill : pills_)
        retireWidget(pill);
    pills_.clear();
    for (const PortTag& tag : portTags(ports_, ports_.size())) {
        auto* pill = new PortPill(QString::fromStdString(tag.text), false, this);
        pill->setAccessibleName(QString::fromStdString(tag.accessibilityLabel));
        pills_.push_back(pill);
    }
    // The widest "+N" the strip can show: the one that follows its first pill.
    overflowWidth_ = ports_.size() < 2
                         ? 0
                         : PortPill(QStringLiteral("+%1").arg(ports_.size() - 1), false).sizeHint().width();
    updateGeometry();
    place();
}

QStringList PillStrip::shownTexts() const {
    QStringList texts;
    for (const PortPill* pill : pills_)
        if (!pill->isHidden()) texts << pill->text();
    if (overflow_) texts << overflow_->text();
    return texts;
}

QSize PillStrip::sizeHint() const {
    int width = 0, height = 0;
    for (const PortPill* pill : pills_) {
        width += pill->sizeHint().width() + (width ? kSpacing : 0);
        height = std::max(height, pill->sizeHint().height());
    }
    return {width, height};
}

QSize PillStrip::minimumSizeHint() const {
    if (pills_.size() < 2) return sizeHint();
    return {pills_.front()->sizeHint().width() + kSpacing + overflowWidth_, sizeHint().height()};
}

void PillStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void PillStrip::place() {
    // As many pills as fit beside the "+N" that names the rest; all of them when all fit.
    size_t shown = pills_.size();
    if (sizeHint().width() > width() && shown > 1) {
        const int room = width() - kSpacing - overflowWidth_;
        int used = 0;
        shown = 0;
        for (; shown + 1 < pills_.size(); ++shown) {
            const int next = used + (shown ? kSpacing : 0) + pills_[shown]->sizeHint().width();
            if (next > room) break;
            used = next;
        }
        shown = std::max<size_t>(shown, 1);
    }
    int x = 0;
    for (size_t i = 0; i < pills_.size(); ++i) {
        pills_[i]->setVisible(i < shown);
        if (i >= shown) continue;
        const QSize size = pills_[i]->sizeHint();
        pills_[i]->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
        x += size.width() + kSpacing;
    }
    const std::vector<PortTag> tags = portTags(ports_, shown);
    const bool overflows = shown < pills_.size();
    const QString text = overflows ? QString::fromStdString(tags.back().text) : QString();
    if (!overflow_ || overflow_->text() != text) {
        retireWidget(std::exchange(overflow_, nullptr));
        if (overflows) {
            overflow_ = new PortPill(text, false, this);
            overflow_->setToolTip(plainToolTip(QString::fromStdString(tags.back().help)));
            overflow_->show();
        }
    }
    if (overflow_) {
        const QSize size = overflow_->sizeHint();
        overflow_->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
    }
}

SessionRow::SessionRow(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    name_ = styleLabel(new ElidedLabel(this), kitFont(12), NamedColor::secondary);
    pills_ = new PillStrip(this);
    range_ = styleLabel(new QLabel(this), kitFont(11.5), NamedColor::secondary);
    duration_ = styleLabel(new QLabel(this), kitFont(11.5, QFont::Medium));
    duration_->setFixedWidth(kDurationWidth);
    duration_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(name_, 1);
    row->addWidget(pills_);
    // The spacer of at least 8 with the spacing on both of its sides (a spacer gets none).
    row->addStretch(0);
    row->addSpacing(16);
    row->addWidget(range_);
    row->addWidget(duration_);
}

void SessionRow::display(const ActivityModel::Row& row, bool byPort) {
    name_->setVisible(byPort);
    pills_->setVisible(!byPort);
    // A long name is cut to one line.
    name_->setText(qs(row.name));
    pills_->setPorts(row.ports);
    // The name takes the free width when it shows; otherwise the spacer does.
    auto* line = static_cast<QHBoxLayout*>(layout());
    line->setStretch(0, byPort ? 1 : 0);
    line->setStretch(2, byPort ? 0 : 1);
    range_->setText(qs(row.timeRange));
    duration_->setText(qs(row.duration));
    setTextColor(duration_, row.running ? NamedColor::green : NamedColor::secondary);
}

QString SessionRow::leadingText() const {
    if (!name_->isHidden()) return name_->text();
    return pills_->shownTexts().join(' ');
}

QString SessionRow::timeRange() const {
    return range_->text();
}

QString SessionRow::duration() const {
    return duration_->text();
}

SessionGroupSection::SessionGroupSection(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Every group but a card's first sits below a hairline.
    gap_ = new QWidget(this);
    auto* gap = new QVBoxLayout(gap_);
    gap->setContentsMargins(0, 0, 0, 0);
    gap->setSpacing(0);
    gap->addSpacing(8);
    gap->addWidget(new Divider(0.1, gap_));
    gap->addSpacing(8);
    outer->addWidget(gap_);
    column_ = new QVBoxLayout;
    column_->setContentsMargins(4, 0, 4, 0);
    column_->setSpacing(6);
    outer->addLayout(column_);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    title_ = styleLabel(new ElidedLabel(this), kitFont(13, QFont::DemiBold));
    dot_ = new SessionRunningDot(this);
    count_ = styleLabel(new QLabel(this), kitFont(11), NamedColor::secondary);
    header->addWidget(title_);
    header->addWidget(dot_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(count_);
    column_->addLayout(header);
}

void SessionGroupSection::display(const ActivityModel::Group& group, bool first) {
    gap_->setVisible(!first);
    title_->setText(qs(group.title));
    dot_->setVisible(group.running);
    count_->setText(qs(group.count));
    // Rows are kept by run id, so an update redraws only what changed.
    std::vector<std::string> ids;
    for (const auto& row : group.rows)
        ids.push_back(row.id);
    rows_.update(
        ids, [&](size_t) { return new SessionRow(this); },
        [&](SessionRow* view, size_t index) { view->display(group.rows[index], group.byPort); });
    // The header line stays first; the rows follow in order.
    while (column_->count() > 1)
        delete column_->takeAt(1); // the item, never its row
    for (SessionRow* view : rows_.views())
        column_->addWidget(view);
}

QString SessionGroupSection::title() const {
    return title_->text();
}

QString SessionGroupSection::count() const {
    return count_->text();
}

bool SessionGroupSection::showsRunningDot() const {
    return !dot_->isHidden();
}

SessionRow* SessionGroupSection::row(const std::string& id) const {
    return rows_.find(id);
}

ActivityDaySection::ActivityDaySection(QWidget* parent) : QWidget(parent) {
    auto* section = new QVBoxLayout(this);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(0);
    label_ = styleLabel(new QLabel(this), kitFont(12, QFont::DemiBold), NamedColor::secondary);
    section->addWidget(label_);
    section->addSpacing(8);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    section->addWidget(card(content, 12, 14));
}

void ActivityDaySection::display(const ActivityModel::Day& day) {
    label_->setText(qs(day.label));
    // Groups are kept by title.
    std::vector<std::string> keys;
    for (const auto& group : day.groups)
        keys.push_back((group.byPort ? "port:" : "process:") + group.title);
    groups_.update(
        keys, [&](size_t) { return new SessionGroupSection(column_->parentWidget()); },
        [&](SessionGroupSection* view, size_t index) { view->display(day.groups[index], index == 0); });
    placeInOrder(column_, groups_.views());
}

QString ActivityDaySection::label() const {
    return label_->text();
}

ActivityPage::ActivityPage(std::shared_ptr<PortStore> store, CalendarSettings settings, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), settings_(std::move(settings)), clearModel_(store_) {
    modes_ = new QStackedLayout(this);
    modes_->addWidget(new EmptyPage(ActivityModel::kEmptySymbol, ActivityModel::kEmptyTitle,
                                    ActivityModel::kEmptyMessage, this));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the keys go to its controls, which show them
    auto* outer = new QWidget(scroll);
    auto* centring = new QHBoxLayout(outer);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(outer);
    content->setMaximumWidth(kColumnWidth);
    centring->addWidget(content); // a widget held at its largest width is centred in the rest
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(20);

    auto* controls = new QWidget(content);
    auto* controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(10);
    picker_ = new SegmentedPicker({qs(std::string(ActivityModel::rawValue(Grouping::process))),
                                   qs(std::string(ActivityModel::rawValue(Grouping::port)))},
                                  controls);
    picker_->setAccessibleName(ActivityModel::kGroupLabel);
    picker_->setFixedWidth(kPickerWidth);
    clear_ = new QPushButton(controls);
    controlRow->addWidget(picker_, 0, Qt::AlignVCenter);
    controlRow->addWidget(clear_, 0, Qt::AlignVCenter);
    header_ = new PageHeader(ActivityModel::kTitle, {}, controls, content);
    column->addWidget(header_);

    list_ = new QWidget(content);
    listColumn_ = new QVBoxLayout(list_);
    listColumn_->setContentsMargins(0, 0, 0, 0);
    listColumn_->setSpacing(18);
    column->addWidget(list_);
    column->addStretch(1);
    scroll->setWidget(outer);
    modes_->addWidget(scroll);

    connect(picker_, &SegmentedPicker::currentIndexChanged, this, [this](int index) {
        grouping_ = index == 0 ? Grouping::process : Grouping::port;
        refresh();
    });
    connect(picker_, &SegmentedPicker::activated, this, [this] { settleIn(); });
    connect(clear_, &QPushButton::clicked, this, [this] { clearModel_.press(); });
    // A page in a closed window does no work; it catches up as the window opens again.
    updates_ = new WhenShown(this, [this] { refresh(); });
    clearModel_.setOnChange([this] {
        clear_->setText(qs(clearModel_.text()));
        updates_->request(); // a redraw works out the running durations again
    });
    clear_->setText(qs(clearModel_.text()));

    subscriptions_.push_back(store_->events.observe([this] { updates_->request(); }));
    updates_->request();
}

bool ActivityPage::showsEmptyState() const {
    return modes_->currentIndex() == 0;
}

SessionRow* ActivityPage::row(const std::string& id) const {
    for (const auto* day : days_.views())
        for (const auto* group : day->groups())
            if (auto* found = group->row(id)) return found;
    return nullptr;
}

void ActivityPage::refresh() {
    const auto page =
        ActivityModel::content(store_->events.get(), grouping_, store_->clock().now(), settings_);
    if (page.empty && modes_->currentIndex() == 1 && isVisible() && !reduceMotion()) {
        // The list fades out over the empty state growing in, on the clear's spring.
        auto* picture = new FadingPicture(*modes_->widget(1), modes_->widget(1)->geometry(), this);
        useSpring<kClearSpring>(picture->animation());
        modes_->setCurrentIndex(0);
        auto* empty = static_cast<EmptyPage*>(modes_->widget(0));
        useSpring<kClearSpring>(empty->entrance());
        empty->enter();
        picture->raise();
        picture->fade();
    }
    modes_->setCurrentIndex(page.empty ? 0 : 1);
    header_->setSubtitle(qs(page.subtitle));
    // Day sections are kept by day, and inside them groups and rows by their keys.
    std::vector<std::string> keys;
    for (const auto& day : page.days)
        keys.push_back(std::to_string(day.day.time_since_epoch().count()));
    days_.update(
        keys, [&](size_t) { return new ActivityDaySection(list_); },
        [&](ActivityDaySection* section, size_t index) { section->display(page.days[index]); });
    placeInOrder(listColumn_, days_.views());
}

void ActivityPage::settleIn() {
    if (reduceMotion()) return;
    // The regrouped list settles in with the page's spring.
    auto* effect = new QGraphicsOpacityEffect(list_);
    list_->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(list_);
    QEasingCurve curve;
    curve.setCustomType(regroupProgress);
    animation->setEasingCurve(curve);
    animation->setDuration(static_cast<int>(springSettleSeconds(kRegroupSpring) * 1000));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& value) { effect->setOpacity(std::clamp(value.toDouble(), 0.0, 1.0)); });
    connect(animation, &QVariantAnimation::finished, list_,
            [list = list_] { list->setGraphicsEffect(nullptr); });
    connect(animation, &QVariantAnimation::finished, animation, &QObject::deleteLater);
    startOrFinish(animation);
}

void addActivityPage(WindowParts& parts) {
    parts.setPage(PageKind::activity, [](std::shared_ptr<MainViewModel> model) -> QWidget* {
        return new ActivityPage(model->store().shared_from_this());
    });
}

} // namespace quaymark
