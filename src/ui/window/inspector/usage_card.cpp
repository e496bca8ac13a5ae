/*
 * Builds a card row of two captioned rolling figures for CPU and memory and a sparkline stretched
 * over the rest. reload reads the figures from the held port record and the chart series from the
 * store's cpuHistory keyed by pid. It runs at construction, on each setPort, and whenever
 * cpuHistory notifies the subscription kept in history_.
 */
#include "ui/window/inspector/usage_card.h"

#include "store/port_store.h"
#include "ui/kit/widgets/bare_layout.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/rolling_number.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/window/inspector/card_parts.h"
#include "ui/window/inspector/sparkline.h"
#include "ui/window/inspector/usage_card_model.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quaymark {

namespace {

// Figures roll to a new value on this spring.
constexpr Spring kFigureSpring{0.5, 0.85};

// A caption over a figure; returns the figure.
RollingNumber* addStat(QHBoxLayout* row, const char* title) {
    // Caption above figure, 2 pixels apart; the column layout is added into the row, which takes
    // it over.
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(textLabel(title, kitFont(10.5, QFont::Medium), NamedColor::secondary));
    auto* value = new RollingNumber(kitFont(15, QFont::DemiBold, FontDesign::rounded),
                                    Color(NamedColor::primary), nullptr, kFigureSpring);
    column->addWidget(value);
    row->addLayout(column);
    return value;
}

} // namespace

UsageCard::UsageCard(PortStore& store, const ListeningPort& port, QWidget* parent)
    : QWidget(parent), store_(store), port_(port) {
    auto* content = new QWidget;
    auto* row = bareLayout<QHBoxLayout>(content, 16);
    cpu_ = addStat(row, "CPU");
    memory_ = addStat(row, "Memory");
    sparkline_ = new Sparkline;
    sparkline_->setFixedHeight(36);
    sparkline_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Stretch 1 gives the sparkline all width left after the two figures, at a fixed height of 36.
    row->addWidget(sparkline_, 1);
    placeCard(this, content, 12, 12);
    // The observer is registered before the first reload, so any sample taken later redraws the
    // card.
    history_ = store_.cpuHistory.observe([this] { reload(); });
    reload();
}

void UsageCard::setPort(const ListeningPort& port) {
    port_ = port;
    reload();
}

QString UsageCard::cpuText() const {
    return cpu_->text();
}

QString UsageCard::memoryText() const {
    return memory_->text();
}

void UsageCard::reload() {
    cpu_->setText(QString::fromStdString(usageCPUText(port_.cpu)));
    memory_->setText(QString::fromStdString(usageMemoryText(port_.memoryKB)));
    const auto& table = store_.cpuHistory.get();
    const auto found = table.find(port_.pid);
    // A pid with no samples gives an empty series: the tooltip reads "CPU over the last 0 scans"
    // and the sparkline paints nothing.
    std::vector<double> history = found != table.end() ? found->second : std::vector<double>{};
    sparkline_->setToolTip(QString::fromStdString(sparklineHelp(history.size())));
    sparkline_->setValues(std::move(history));
    // The tint follows the record's current cpu, not the history, so a spike in the past alone
    // does not turn the chart red.
    sparkline_->setTint(sparklineTint(port_.cpu));
}

} // namespace quaymark
