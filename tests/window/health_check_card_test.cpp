/*
 * Drives HealthCheckCard over a PortStore: editing the health-check path, saving it by button or
 * by Return, and showing the port's latest response time. The first case runs on a StoreFixture,
 * whose executor must settle after each save before the store shows the result. The second uses a
 * FixtureStore, whose setters reach the card at once.
 */
#include "store/fixture_store.h"
#include "store/store_fixture.h"
#include "store/stored_keys.h"
#include "ui/window/inspector/health_check_card.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {
namespace {

struct HealthCheckCardView : ::testing::Test {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    // The store keys the health path by the port number 3000 here, and the response time by
    // RowId(10, 3000).
    ListeningPort port = test::devPort(10, 3000);
};

TEST_F(HealthCheckCardView, TypingSavingAndReturnOnAnUnchangedPath) {
    HealthCheckCard card(*store, port);
    card.show();
    // The field starts at "/" and Save stays disabled while the text matches what is stored.
    EXPECT_EQ(card.pathField()->text(), "/");
    EXPECT_FALSE(card.saveButton()->isEnabled());

    // The typed keys are appended to the leading "/", giving "/up", which enables Save.
    QTest::keyClicks(card.pathField(), "up");
    EXPECT_EQ(card.pathField()->text(), "/up");
    EXPECT_TRUE(card.saveButton()->isEnabled());
    QTest::mouseClick(card.saveButton(), Qt::LeftButton);
    fixture.executor.settle();
    EXPECT_EQ(store->healthPath(3000), "/up");
    EXPECT_FALSE(card.saveButton()->isEnabled());
    EXPECT_EQ(card.pathField()->text(), "/up");

    // Return saves even when Save is disabled: the stored table is written again.
    fixture.defaults.remove(StoredKeys::kHealthPaths);
    // The stored table was removed just before, so finding it again after Return shows that Return
    // wrote it even though nothing had changed.
    QTest::keyClick(card.pathField(), Qt::Key_Return);
    fixture.executor.settle();
    EXPECT_TRUE(fixture.defaults.object(StoredKeys::kHealthPaths).has_value());

    // A text with a trailing space counts as "/" in the card; the store trims it.
    card.pathField()->setText("/health ");
    EXPECT_TRUE(card.saveButton()->isEnabled()); // "/" differs from the stored "/up"
    QTest::keyClick(card.pathField(), Qt::Key_Return);
    fixture.executor.settle();
    EXPECT_EQ(store->healthPath(3000), "/health");
}

TEST_F(HealthCheckCardView, StartsAtTheStoredPathAndShowsTheResponseTime) {
    ManualExecutor executor;
    FixtureStore fixed(executor, executor.clock());
    fixed.setHealthPaths({{"3000", "/up"}});
    HealthCheckCard card(*fixed, port);
    card.show();
    EXPECT_EQ(card.pathField()->text(), "/up");
    EXPECT_FALSE(card.responseTime()->isVisible());

    // 1001 ms is shown in one colour and 1000 ms in another, so the colour changes between those
    // two values. An empty map hides the label again.
    fixed.setResponseTimes({{RowId(10, 3000), 1001}});
    EXPECT_TRUE(card.responseTime()->isVisible());
    EXPECT_EQ(card.responseTime()->text(), "1001 ms");
    const QColor orange = card.responseTime()->palette().color(QPalette::WindowText);
    fixed.setResponseTimes({{RowId(10, 3000), 1000}});
    EXPECT_EQ(card.responseTime()->text(), "1000 ms");
    EXPECT_NE(card.responseTime()->palette().color(QPalette::WindowText), orange);
    fixed.setResponseTimes({});
    EXPECT_FALSE(card.responseTime()->isVisible());
    executor.runReady();
}

} // namespace
} // namespace quaymark
