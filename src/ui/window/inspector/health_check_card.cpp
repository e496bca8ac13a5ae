#include "ui/window/inspector/health_check_card.h"

#include "store/port_store.h"
#include "ui/kit/widgets/bare_layout.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/window/inspector/card_parts.h"
#include "ui/window/inspector/health_check_model.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quaymark {

HealthCheckCard::HealthCheckCard(PortStore& store, const ListeningPort& port, QWidget* parent)
    : QWidget(parent), store_(store), port_(port) {
    auto* content = new QWidget;
    auto* column = bareLayout<QVBoxLayout>(content, 8);

    auto* status = new QHBoxLayout;
    status->addWidget(textLabel("Health check", kitFont(12.5, QFont::Medium)));
    status->addStretch(1);
    time_ = textLabel(QString(), kitFont(11, QFont::DemiBold, FontDesign::rounded), NamedColor::secondary);
    time_->setToolTip(kResponseTimeHelp);
    status->addWidget(time_);
    column->addLayout(status);

    auto* editor = new QHBoxLayout;
    editor->setSpacing(6);
    editor->addWidget(
        textLabel("GET", kitFont(11, QFont::DemiBold, FontDesign::monospaced), NamedColor::secondary));
    field_ = new QLineEdit(QString::fromStdString(store_.healthPath(port_.port)));
    field_->setPlaceholderText("/");
    field_->setFont(kitFont(11.5, QFont::Normal, FontDesign::monospaced));
    editor->addWidget(field_, 1);
    save_ = new QPushButton("Save");
    save_->setFont(kitFont(11));
    save_->setAutoDefault(false);
    editor->addWidget(save_);
    column->addLayout(editor);

    auto* caption = textLabel(kHealthCheckCaption, kitFont(10.5), NamedColor::secondary);
    caption->setWordWrap(true);
    column->addWidget(caption);

    placeCard(this, content, 12, 12);

    connect(field_, &QLineEdit::textChanged, this, [this] { updateSave(); });
    // Return saves whether or not Save is enabled: the store probes the port again at once.
    connect(field_, &QLineEdit::returnPressed, this, [this] { save(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    times_ = store_.responseTimes.observe([this] { updateTime(); });
    paths_ = store_.healthPaths.observe([this] { updateSave(); });
    updateTime();
    updateSave();
}

void HealthCheckCard::setPort(const ListeningPort& port) {
    port_ = port;
    updateTime();
    updateSave();
}

void HealthCheckCard::save() {
    store_.setHealthPath(field_->text().toStdString(), port_);
}

void HealthCheckCard::updateTime() {
    const auto& times = store_.responseTimes.get();
    const auto found = times.find(port_.id());
    const bool shown = found != times.end();
    time_->setVisible(shown);
    if (!shown) return;
    time_->setText(QString::fromStdString(*responseTimeText(found->second)));
    setTextColor(time_, responseTimeColor(found->second));
}

void HealthCheckCard::updateSave() {
    save_->setEnabled(healthSaveEnabled(field_->text().toStdString(), store_.healthPath(port_.port)));
}

} // namespace quaymark
