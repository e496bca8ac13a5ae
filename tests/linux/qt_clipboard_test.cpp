/*
 * Checks that QtClipboard().setText replaces a clipboard entry holding both HTML and text with one
 * that has plain text only.
 */
#include "platform/linux/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace quaymark {
namespace {

TEST(QtClipboard, ReplacesTheClipboardWithPlainTextOnly) {
    // setMimeData hands ownership of the QMimeData to the clipboard, which is why it is created
    // with new and never deleted here.
    auto* data = new QMimeData;
    data->setHtml("<b>old</b>");
    data->setText("old");
    QGuiApplication::clipboard()->setMimeData(data);

    QtClipboard().setText("http://localhost:3000");
    const QMimeData* now = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->text(), "http://localhost:3000");
    EXPECT_FALSE(now->hasHtml());
}

} // namespace
} // namespace quaymark
