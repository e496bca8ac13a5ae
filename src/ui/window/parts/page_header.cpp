/*
 * Builds a page's title block: a large bold rounded title over a wrapping secondary subtitle, with
 * an optional trailing widget to the right. The setters change the label text in place, so a page
 * can update its counts without rebuilding the header.
 */
#include "ui/window/parts/page_header.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quaymark {

PageHeader::PageHeader(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)), subtitle_(new QLabel(subtitle)) {
    styleLabel(title_, kitFont(26, QFont::Bold, FontDesign::rounded));
    styleLabel(subtitle_, kitFont(13), NamedColor::secondary);
    // A narrow page wraps the subtitle rather than grow wider than its window.
    subtitle_->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives all spare width to the text column, which pushes the trailing widget to the
    // right edge at its own size.
    row->addLayout(texts, 1);
    // Bottom alignment puts the trailing controls level with the subtitle rather than the title.
    if (trailing) row->addWidget(trailing, 0, Qt::AlignBottom);
}

QString PageHeader::title() const {
    return title_->text();
}

QString PageHeader::subtitle() const {
    return subtitle_->text();
}

void PageHeader::setTitle(const QString& title) {
    title_->setText(title);
}

void PageHeader::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
}

} // namespace quaymark
