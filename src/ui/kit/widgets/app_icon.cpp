/*
 * Loads the app's icon from a fixed path in the Qt resources.
 */
#include "ui/kit/widgets/app_icon.h"

namespace quaymark {

QIcon appIcon() {
    return QIcon(QStringLiteral(":/quaymark/icons/quaymark.svg"));
}

} // namespace quaymark
