// The inspector's cards: usage, live logs, health check and phone, each in its states.

#include "gallery.h"
#include "gallery_fixture.h"

#include "ui/kit/widgets/reduce_motion.h"
#include "ui/window/inspector/health_check_card.h"
#include "ui/window/inspector/logs_block.h"
#include "ui/window/inspector/phone_card.h"
#include "ui/window/inspector/usage_card.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace quaymark::gallery {

namespace {

// Matches inspectorPage's default column width.
constexpr int kCardWidth = 340;

// Only the width is fixed, so each card's height follows its content; the card is returned so it
// can be used inside addRow's list.
QWidget* sized(QWidget* card) {
    card->setFixedWidth(kCardWidth);
    return card;
}

// Every usage card is for node on port 3000; only the pid, CPU and memory differ, and an empty
// optional is an unknown figure.
ListeningPort usagePort(int32_t pid, std::optional<double> cpu, std::optional<int64_t> memoryKB) {
    ListeningPort port = galleryPort(pid, 3000, "node", "/home/dev/shop");
    port.cpu = cpu;
    port.memoryKB = memoryKB;
    return port;
}

QWidget* usagePage() {
    auto* sheet = new Sheet;
    auto* holder = new StoreHolder;
    std::vector<double> busy;
    // Forty samples between 60 and 95. i = 0 gives 60; i = 1 gives 7 % 11 = 7, so 60 + 35 * 7 / 10
    // = 84.5; the largest remainder, 10, gives 95.
    for (int i = 0; i < 40; ++i)
        busy.push_back(60 + 35 * ((i * 7) % 11) / 10.0);
    // History is keyed by pid. 4101 has eight small samples, 4202 the busy forty, 4303 one, and
    // 4404 none, one for each of the four rows below.
    holder->fixture.setCPUHistory(
        {{4101, {0.5, 1.0, 2.0, 1.5, 0.8, 3.2, 2.4, 1.1}}, {4202, busy}, {4303, {4.0}}});
    PortStore& store = *holder->fixture;
    sheet->addRow("Quiet process, below the scale's floor",
                  {sized(new UsageCard(store, usagePort(4101, 2.4, 182000)))});
    sheet->addRow("Busy process above 80 %", {sized(new UsageCard(store, usagePort(4202, 96.3, 2400000)))});
    sheet->addRow("One sample; unknown figures", {sized(new UsageCard(store, usagePort(4303, {}, {})))});
    sheet->addRow("No samples", {sized(new UsageCard(store, usagePort(4404, 0.0, 512)))});
    holder->setParent(sheet);
    return sheet;
}

// A log block over a framework log in a folder of the page's own.
LogsBlock* logsWithText(PortStore& store, StoreHolder* holder, QTemporaryDir* dir, const QString& name,
                        const std::string& text, bool paused) {
    // Writes text to storage/logs/laravel.log under dir/name, then describes a php port whose cwd
    // is that folder, with artisan serve as its args.
    const QString cwd = dir->filePath(name);
    QDir().mkpath(cwd + "/storage/logs");
    QFile log(cwd + "/storage/logs/laravel.log");
    log.open(QIODevice::WriteOnly);
    log.write(text.data(), static_cast<qint64>(text.size()));
    log.close();
    ListeningPort port = galleryPort(4505, 8000, "php", cwd.toStdString());
    port.args = "php artisan serve";
    auto* block = new LogsBlock(store, port);
    // appear() starts the block, and settle() runs the executor's queued work before the block is
    // returned for the picture.
    block->model().appear();
    holder->executor.settle();
    if (paused) {
        // The still picture shows the new symbol, not the swap on its way.
        setReduceMotionOverride(true);
        block->model().togglePause();
        // The override is cleared right after the toggle, so later pages animate as usual.
        setReduceMotionOverride(false);
    }
    return block;
}

QWidget* logsPage() {
    auto* sheet = new Sheet;
    auto* holder = new StoreHolder;
    // The temporary folder is deleted with the sheet, and the log folders written into it go with
    // it.
    auto* dir = new QTemporaryDir;
    QObject::connect(sheet, &QObject::destroyed, [dir] { delete dir; });
    PortStore& store = *holder->fixture;
    // The log text holds terminal colour escapes, a non-ASCII glyph, a blank line, a warning and
    // an error followed by a stack line.
    const std::string output = "\x1b[32m  VITE v5.2.0\x1b[0m  ready in 312 ms\n"
                               "\n"
                               "  \xe2\x9e\x9c  Local:   http://localhost:5173/\n"
                               "GET / 200 in 12ms\n"
                               "Warning: React does not recognize the `isActive` prop\n"
                               "GET /api/cart 500 in 40ms\n"
                               "Error: connect ECONNREFUSED 127.0.0.1:5432\n"
                               "    at TCPConnectWrap.afterConnect [as oncomplete] (node:net:1595:16)\n"
                               "GET /favicon.ico 200 in 2ms\n";
    sheet->addRow("Following a log file", {sized(logsWithText(store, holder, dir, "shop", output, false))});
    // A log of blank lines only, in a block that starts paused.
    sheet->addRow("Paused, waiting for output",
                  {sized(logsWithText(store, holder, dir, "blog", "\n\n", true))});
    // No log file is written for the next two blocks: the node port has npm args and the postgres
    // port has none.
    ListeningPort plain = galleryPort(4101, 3000, "node", "/home/dev/shop");
    plain.args = "npm run dev";
    sheet->addRow("No output it can read, restartable", {sized(new LogsBlock(store, plain))});
    ListeningPort database = galleryPort(4303, 5432, "postgres", "/");
    sheet->addRow("No output it can read", {sized(new LogsBlock(store, database))});
    holder->setParent(sheet);
    return sheet;
}

QWidget* healthPage() {
    auto* sheet = new Sheet;
    auto* holder = new StoreHolder;
    // The stored path is keyed by the port number as a string, here 5173 for the second card.
    holder->fixture.setHealthPaths({{"5173", "/up"}});
    // Response times are keyed by pid and port, and the third card's port, 8000, has none.
    holder->fixture.setResponseTimes({{RowId(4101, 3000), 42}, {RowId(4202, 5173), 1001}});
    PortStore& store = *holder->fixture;
    sheet->addRow("Answered in 42 ms",
                  {sized(new HealthCheckCard(store, galleryPort(4101, 3000, "node", "/a")))});
    sheet->addRow("Slow answer, stored path",
                  {sized(new HealthCheckCard(store, galleryPort(4202, 5173, "vite", "/b")))});
    auto* edited = new HealthCheckCard(store, galleryPort(4505, 8000, "php", "/c"));
    // The path is typed into the field before the card is shown.
    edited->pathField()->setText("/health");
    sheet->addRow("Not probed yet, path edited", {sized(edited)});
    holder->setParent(sheet);
    return sheet;
}

// A card whose address is known before it is drawn, in a box as the inspector holds it.
QWidget* loadedPhone(int64_t number, std::string address) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The address provider is a lambda holding its own copy of the address.
    auto* card = new PhoneCard(galleryPort(4101, number, "node", "/a"), nullptr,
                               [address] { return std::optional<std::string>(address); });
    layout->addWidget(card);
    // Waits in a local event loop for loaded unless url() is already set. Checking first avoids
    // waiting for a signal that was already sent.
    QEventLoop wait;
    QObject::connect(card, &PhoneCard::loaded, &wait, &QEventLoop::quit);
    if (!card->url()) wait.exec();
    return box;
}

QWidget* phonePage() {
    auto* sheet = new Sheet;
    sheet->addRow("On the local network", {sized(loadedPhone(3000, "192.168.1.20"))});
    // 65535 is the largest port number, and with the longer address it gives the widest text.
    sheet->addRow("A longer address", {sized(loadedPhone(65535, "172.31.255.254"))});
    return sheet;
}

// Each card page registers under its name during static initialisation.
const Registration usage{"inspector-usage-card", usagePage};
const Registration logs{"inspector-logs-block", logsPage};
const Registration health{"inspector-health-check-card", healthPage};
const Registration phone{"inspector-phone-card", phonePage};

} // namespace

} // namespace quaymark::gallery
