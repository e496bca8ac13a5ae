/*
 * Turns a gallery page into a picture and a record of what it shows, then checks that record.
 * renderPage pins the global look, builds the page offscreen and switches the look if asked. It
 * then freezes pulse rings, paints a PNG, walks the widget tree into JSON items and measures
 * control outlines. The other functions work on the Rendering it returns. sameItems compares the
 * items without colours against a golden file, and sameAfterSwitch compares two renderings with
 * colours. speaksLinux scans the texts for Mac words, and writeGolden saves the colourless items
 * as the golden file.
 */
#include "gallery_record.h"

#include "support/pictures.h"
#include "ui/kit/widgets/appearance.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/pulse_ring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace quaymark::gallery {

namespace {

// What a button or a menu item shows of its text: "&&" is one "&", a lone "&" marks a mnemonic and
// is not drawn.
QString shownText(const QString& text) {
    // Each '&' with a character after it is skipped and that next character is kept. So "Save &&
    // Quit" gives "Save & Quit", "&Open" gives "Open", and a trailing '&' stays.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// The colour a button's icon is drawn in: its pixels' average, weighed by how much each covers.
QString iconColor(const QAbstractButton& button) {
    // A button with no icon gives an empty string, which put() in itemOf leaves out.
    if (button.icon().isNull()) return {};
    // A disabled button is sampled from its disabled-mode pixmap.
    const QIcon::Mode mode = button.isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QImage image =
        button.icon().pixmap(button.iconSize(), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    double red = 0, green = 0, blue = 0, cover = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const double alpha = qAlpha(pixel) / 255.0;
            red += qRed(pixel) * alpha;
            green += qGreen(pixel) * alpha;
            blue += qBlue(pixel) * alpha;
            cover += alpha;
        }
    // The average is weighted by alpha. An opaque red pixel and a half-transparent blue one give
    // (255, 0, 127.5) / 1.5 = (170, 0, 85), and a wholly transparent icon returns empty.
    if (cover <= 0) return {};
    return QColor::fromRgb(qRound(red / cover), qRound(green / cover), qRound(blue / cover)).name();
}

// The texts and names a widget shows, from the properties the kit's widgets keep.
QJsonObject itemOf(const QWidget& widget) {
    QJsonObject item;
    // Empty values are never stored, so an absent value and an empty one look the same in the
    // record.
    auto put = [&](const char* key, const QString& value) {
        if (!value.isEmpty()) item.insert(QString::fromLatin1(key), value);
    };
    if (auto* label = qobject_cast<const QLabel*>(&widget)) put("text", label->text());
    // A QLabel's own "text" property repeats the value just put there; a later put with the same
    // key overwrites the earlier one.
    for (const char* name : {"text", "symbolName", "logoName", "colorName", "material"}) {
        const QVariant value = widget.property(name);
        if (value.typeId() == QMetaType::QString) put(name, value.toString());
    }
    // This comes after the property loop, which would otherwise leave a button's raw text, with
    // its '&' marks, under "text".
    if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) put("text", shownText(button->text()));
    // A colour is recorded only beside a text, as the ARGB hex of the widget's foreground role.
    if (item.contains(QStringLiteral("text")))
        put("color", widget.palette().color(widget.foregroundRole()).name(QColor::HexArgb));
    const QVariant caps = widget.property("caps");
    if (caps.isValid() && !caps.toStringList().isEmpty())
        item.insert(QStringLiteral("caps"), QJsonArray::fromStringList(caps.toStringList()));
    // A menu lists its actions in order: separators appear as a dash, disabled actions get a
    // suffix and submenus get an arrow.
    if (auto* menu = qobject_cast<const QMenu*>(&widget)) {
        QJsonArray actions;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                actions.append(QStringLiteral("—"));
                continue;
            }
            QString text = shownText(action->text());
            if (!action->isEnabled()) text += QStringLiteral(" (disabled)");
            if (action->menu()) text += QStringLiteral(" ▸");
            actions.append(text);
        }
        item.insert(QStringLiteral("actions"), actions);
    }
    // A widget with nothing recorded so far gives no item at all, so its icon colour and class
    // name are dropped too.
    if (item.isEmpty()) return item;
    // An icon is drawn in a colour of its own, which a light/dark switch must reach too.
    if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) put("iconColor", iconColor(*button));
    item.insert(QStringLiteral("widget"),
                QString::fromLatin1(widget.metaObject()->className()).section(':', -1));
    if (widget.property("pulsing").toBool()) item.insert(QStringLiteral("pulsing"), true);
    return item;
}

void collect(const QWidget& root, const QWidget& widget, QJsonArray& items) {
    // The root is always visited. Any other widget not visible relative to the root is skipped
    // together with all its children.
    if (&widget != &root && !widget.isVisibleTo(&root)) return;
    const QJsonObject item = itemOf(widget);
    if (!item.isEmpty()) items.append(item);
    // Children are visited depth first in child-list order, so the items follow the widget tree.
    for (QObject* child : widget.children())
        if (auto* w = qobject_cast<QWidget*>(child)) collect(root, *w, items);
}

bool hasContent(const QImage& image) {
    if (image.isNull()) return false;
    // A picture counts as blank when every pixel equals the top-left one, such as a picture of
    // only the background fill.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return true;
    return false;
}

QString lookName(Look look) {
    return look == Look::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// The golden records hold what is shown, the same in either look; colours (of texts and icons) are
// checked by switching.
QJsonArray withoutColors(QJsonArray items) {
    // items is taken by value, so the caller's array keeps its colours.
    for (auto&& value : items) {
        QJsonObject item = value.toObject();
        item.remove(QStringLiteral("color"));
        item.remove(QStringLiteral("iconColor"));
        value = item;
    }
    return items;
}

QString goldenPath(const Page& page, const QString& golden) {
    return golden + '/' + QString::fromStdString(page.name) + QStringLiteral(".json");
}

} // namespace

Rendering renderPage(const Page& page, Look built, Look shown, int scale, const QString& folder) {
    // The look is pinned before the page is built, so its widgets are created in that look.
    Appearance::instance().pin(built);
    std::unique_ptr<QWidget> widget(page.build());
    // The widget is shown without a window on screen, so it still goes through show and layout.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->show();
    QApplication::processEvents();
    // The look is switched only after the page has been shown, so the change reaches an existing
    // view rather than one being built.
    if (shown != built) {
        Appearance::instance().pin(shown);
        QApplication::processEvents();
    }
    // The widget is sized after the switch, so any size change the switch causes is included.
    widget->adjustSize();
    // A fixed moment of every pulse: each ring's dot may name its own, else 0.5 s in.
    for (PulseRing* ring : widget->findChildren<PulseRing*>()) {
        // The widget holding a ring can set gallerySeconds to choose its frame.
        const QVariant at = ring->parent()->property("gallerySeconds");
        ring->showFrameAt(at.isValid() ? at.toDouble() : 0.5);
    }
    QApplication::processEvents();

    // For example, built light and shown dark gives "light-to-dark". With folder "out", page
    // "activity-empty" and scale 2, the base is "out/activity-empty-light-to-dark@2x".
    const QString lookText = built == shown ? lookName(shown) : lookName(built) + "-to-" + lookName(shown);
    const QString base =
        QStringLiteral("%1/%2-%3@%4x").arg(folder, QString::fromStdString(page.name), lookText).arg(scale);
    // The image is scale times the widget's size in pixels, and the device pixel ratio lets render
    // paint in logical points.
    QImage image(widget->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // The image is filled with the window colour first, so areas the page leaves transparent show
    // the background.
    image.fill(windowBackgroundColor(widget->palette()));
    widget->render(&image);

    Rendering rendering;
    rendering.imagePath = base + QStringLiteral(".png");
    rendering.hasContent = hasContent(image);
    collect(*widget, *widget, rendering.items);
    // Every descendant is measured here, not only those that collect recorded.
    for (const QWidget* control : widget->findChildren<QWidget*>()) {
        // Shown, and not scrolled out of sight where its outline is measured.
        if (!control->isVisibleTo(widget.get()) ||
            !control->visibleRegion().contains(QPoint(1, control->height() / 2)))
            continue;
        // A contrast of 0 is never listed. Anything below test::kBoundaryContrast is listed as
        // class, quoted text and ratio with two decimals.
        const double contrast = test::boundaryContrast(image, *control, *widget,
                                                       controlBackgroundColor(control->palette()), scale);
        if (contrast > 0 && contrast < test::kBoundaryContrast)
            rendering.weakBoundaries << QStringLiteral("%1 \"%2\" (%3:1)")
                                            .arg(QString::fromLatin1(control->metaObject()->className()),
                                                 control->property("text").toString())
                                            .arg(contrast, 0, 'f', 2);
    }
    image.save(rendering.imagePath);

    QJsonObject record;
    record.insert(QStringLiteral("page"), QString::fromStdString(page.name));
    record.insert(QStringLiteral("look"), lookText);
    // The record written here keeps the colours; only golden files drop them. If the JSON file
    // cannot be opened, it is skipped with no message.
    record.insert(QStringLiteral("scale"), scale);
    record.insert(QStringLiteral("size"), QJsonArray{widget->width(), widget->height()});
    record.insert(QStringLiteral("items"), rendering.items);
    QFile json(base + QStringLiteral(".json"));
    if (json.open(QIODevice::WriteOnly)) json.write(QJsonDocument(record).toJson());
    return rendering;
}

bool sameItems(const Page& page, const Rendering& rendering, const QString& golden) {
    QFile file(goldenPath(page, golden));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: no golden file %s\n", page.name.c_str(), qPrintable(file.fileName()));
        return false;
    }
    // A file that is not a JSON array reads as an empty array, so it differs from any page that
    // has items.
    const QJsonArray expected = QJsonDocument::fromJson(file.readAll()).array();
    // Colours are stripped only from the rendered side, because writeGolden stores items without
    // them.
    const QJsonArray rendered = withoutColors(rendering.items);
    if (expected == rendered) return true;
    std::fprintf(stderr, "%s: items differ from %s\n--- expected\n%s\n--- rendered (%s)\n%s\n",
                 page.name.c_str(), qPrintable(file.fileName()), QJsonDocument(expected).toJson().constData(),
                 qPrintable(rendering.imagePath), QJsonDocument(rendered).toJson().constData());
    return false;
}

bool sameAfterSwitch(const Page& page, const Rendering& switched, const Rendering& direct) {
    // Here colours count, unlike in the golden comparison.
    if (switched.items == direct.items) return true;
    std::fprintf(stderr, "%s: switched view differs from the one built in its look\n", page.name.c_str());
    // Walks the longer list, and a missing entry on either side is a null value. So an extra or
    // lost item is printed too, for example index 2 when one side has three items and the other
    // has two.
    for (qsizetype i = 0; i < std::max(switched.items.size(), direct.items.size()); ++i) {
        const QJsonValue a = i < direct.items.size() ? direct.items[i] : QJsonValue();
        const QJsonValue b = i < switched.items.size() ? switched.items[i] : QJsonValue();
        if (a == b) continue;
        std::fprintf(stderr, "  built: %s\n  switched (%s): %s\n",
                     QJsonDocument(QJsonArray{a}).toJson(QJsonDocument::Compact).constData(),
                     qPrintable(switched.imagePath),
                     QJsonDocument(QJsonArray{b}).toJson(QJsonDocument::Compact).constData());
    }
    return false;
}

bool speaksLinux(const Page& page, const Rendering& rendering) {
    static const char* const macWords[] = {"Mac",     "macOS", "menu bar", "Menu bar", "Finder",
                                           "Console", "brew",  "\u2318",   "\u2325",   "\u2303"};
    // The whole item array is searched as compact JSON, so a word counts anywhere as a substring,
    // in keys, values and class names alike.
    const QString text = QString::fromUtf8(QJsonDocument(rendering.items).toJson(QJsonDocument::Compact));
    bool clean = true;
    // Every word found is reported, not only the first one.
    for (const char* word : macWords) {
        if (!text.contains(QString::fromUtf8(word))) continue;
        std::fprintf(stderr, "%s: a text says \"%s\" (%s)\n", page.name.c_str(), word,
                     qPrintable(rendering.imagePath));
        clean = false;
    }
    return clean;
}

void writeGolden(const Page& page, const Rendering& rendering, const QString& golden) {
    QFile file(goldenPath(page, golden));
    // If the file cannot be opened, nothing is written and nothing is reported.
    if (file.open(QIODevice::WriteOnly)) file.write(QJsonDocument(withoutColors(rendering.items)).toJson());
}

} // namespace quaymark::gallery
