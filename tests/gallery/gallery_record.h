#pragma once

#include "gallery.h"

#include "ui/kit/named_colors.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace quaymark::gallery {

struct Rendering {
    QString imagePath;
    bool hasContent = false;
    // every visible text (with the colour it is drawn in), button icon colour and symbol name, in
    // widget order
    QJsonArray items;
    // the check boxes and fields whose outline stands out too little from their fill
    QStringList weakBoundaries;
};

// Builds the page in the look `built`, shows it offscreen, switches the app to `shown` when that
// differs, freezes its pulse rings, and writes the PNG and its record.
Rendering renderPage(const Page& page, Look built, Look shown, int scale, const QString& folder);

// Compares the rendering's items, without their colours, with <golden>/<page>.json, printing the
// difference.
bool sameItems(const Page& page, const Rendering& rendering, const QString& golden);

// A view switched to a look must show what the view built in that look shows, colours included.
bool sameAfterSwitch(const Page& page, const Rendering& switched, const Rendering& direct);
void writeGolden(const Page& page, const Rendering& rendering, const QString& golden);

// False, printing what it found, when a text names the Mac, its parts or its key symbols: a Linux
// desktop has its own words for them.
bool speaksLinux(const Page& page, const Rendering& rendering);

} // namespace quaymark::gallery
