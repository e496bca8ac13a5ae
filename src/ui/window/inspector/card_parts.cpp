#include "ui/window/inspector/card_parts.h"

#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/kit_colors.h"

#include <QApplication>
#include <QVBoxLayout>

namespace quaymark {

void placeCard(QWidget* owner, QWidget* content, double padding, double cornerRadius) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card(content, padding, cornerRadius));
}

} // namespace quaymark
