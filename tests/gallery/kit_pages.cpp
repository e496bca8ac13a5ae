// The UI kit's small views in their states.

#include "gallery.h"

#include "discovery/listening_port.h"
#include "ui/kit/tool_style.h"
#include "ui/kit/widgets/app_icon.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/health_dot.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/icon_tile.h"
#include "ui/kit/widgets/keycaps.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/port_pill.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/visual_effect_background.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHoverEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quaymark::gallery {

namespace {

// The four texts of one listening port, as the kit's tile would see it; an empty string stands for
// a field the port does not have.
struct TileCase {
    const char* command;
    const char* args;
    const char* container;
    const char* cwd;
};

// One port per row of the classifier's tables, the three fixed styles, and a container badge.
constexpr TileCase kTileCases[] = {
    {"laravel", "", "", "/home/dev/shop"},
    {"postgres", "", "", "/var/lib/postgresql"},
    {"mariadbd", "", "", "/var/lib/mysql"},
    {"mysqld", "", "", "/var/lib/mysql"},
    {"mongod", "", "", "/var/lib/mongodb"},
    {"redis-server", "", "", "/var/lib/redis"},
    {"nginx", "", "", "/etc/nginx"},
    {"httpd", "", "", "/etc/httpd"},
    {"caddy", "", "", "/etc/caddy"},
    {"docker-proxy", "", "web", "/"},
    {"php-fpm", "", "", "/home/dev/site"},
    {"bun", "", "", "/home/dev/app"},
    {"deno", "", "", "/home/dev/app"},
    {"node", "node vite", "", "/home/dev/app"},
    {"node", "node next dev", "", "/home/dev/app"},
    {"node", "node server.js", "", "/home/dev/app"},
    {"python3", "", "", "/home/dev/api"},
    {"puma", "", "", "/home/dev/blog"},
    {"ruby", "", "", "/home/dev/tool"},
    {"flutter", "", "", "/home/dev/app"},
    {"dart", "", "", "/home/dev/app"},
    {"clickhouse", "", "", "/var/lib/clickhouse"},
    {"memcached", "", "", "/home/dev"},
    {"traefik", "", "", "/home/dev"},
    {"qemu-system", "", "", "/home/dev"},
    {"java", "", "", "/home/dev/svc"},
    {"podman", "", "", "/home/dev"},
    {"Code Helper", "", "", "/home/dev"},
    {"sshd", "", "", ""},
    {"myserver", "", "", "/home/dev/proj"},
    {"docker-proxy", "", "postgres:16", "/"},
};

// Turns the table's empty strings into an absent field, so a case with "" for its container leaves
// the port's container unset rather than set to empty text. The text must not be null, since its
// first character is read.
std::optional<std::string> optionalText(const char* text) {
    return *text ? std::optional<std::string>(text) : std::nullopt;
}

// Only the command, args, container and cwd come from the case; the pid 100 and port 3000 are the
// same for every tile, so any difference between tiles comes from those four texts through
// toolStyle.
ToolStyle styleOf(const TileCase& c) {
    ListeningPort port;
    port.pid = 100;
    port.port = 3000;
    port.command = c.command;
    port.args = optionalText(c.args);
    port.container = optionalText(c.container);
    port.cwd = optionalText(c.cwd);
    return toolStyle(port);
}

// Plain text, so a command line or container name is shown as typed and never read as markup.
QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(10));
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// A tile over its caption, in a cell with room for the badge.
QWidget* tileCell(ToolStyle style, double size, const QString& text) {
    auto* cell = new QWidget();
    auto* column = new QVBoxLayout(cell);
    // Room on the sides for a badge that hangs over the tile.
    const int room = static_cast<int>(size * 0.2);
    column->setContentsMargins(room, 0, room, 0);
    column->setSpacing(8);
    // The style is moved into the tile; the tile is centred over a caption that takes the cell's
    // full width.
    column->addWidget(new IconTile(std::move(style), size), 0, Qt::AlignHCenter);
    column->addWidget(caption(text));
    return cell;
}

// The cases fill an eight-column grid, case i going to row i / 8 and column i % 8. The 31 cases
// take indexes 0 to 30, so the hand-made Herd tile lands at index 31, row 3, column 7, the last
// cell of the fourth row.
QWidget* tilesPage() {
    auto* sheet = new Sheet();
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(14);
    int i = 0;
    for (const TileCase& c : kTileCases) {
        QString text = QString::fromUtf8(c.command);
        // A case with args is captioned by them, e.g. "node vite" rather than "node", and a
        // container is added in brackets, as in "docker-proxy [web]".
        if (*c.args) text = QString::fromUtf8(c.args);
        if (*c.container) text += QStringLiteral(" [") + QString::fromUtf8(c.container) + ']';
        grid->addWidget(tileCell(styleOf(c), 30, text), i / 8, i % 8);
        ++i;
    }
    // Herd's style is set field by field instead of coming from toolStyle: a symbol, a red tint
    // and the Herd app ID.
    ToolStyle herd;
    herd.symbol = "server.rack";
    herd.tint = NamedColor::red;
    herd.appID = std::string(kHerdAppID);
    grid->addWidget(tileCell(herd, 30, QStringLiteral("Herd")), i / 8, i % 8);
    // The grid is nested in the sheet's own layout, taken to be a QVBoxLayout, rather than added
    // through addRow, so it has no row caption.
    static_cast<QVBoxLayout*>(sheet->layout())->addLayout(grid);

    ToolStyle unknown;
    unknown.symbol = "no.such.symbol";
    // The indexes point into kTileCases: 1 is postgres, 30 the docker-proxy with the postgres:16
    // container, 29 myserver. Reordering the table changes which tiles appear here. The unknown
    // style sets only its symbol.
    sheet->addRow(QStringLiteral("Sizes 60 and 44, and an unknown symbol"),
                  {tileCell(styleOf(kTileCases[1]), 60, QStringLiteral("postgres")),
                   tileCell(styleOf(kTileCases[30]), 60, QStringLiteral("postgres:16")),
                   tileCell(styleOf(kTileCases[29]), 44, QStringLiteral("myserver")),
                   tileCell(unknown, 44, QStringLiteral("unknown"))},
                  24);
    return sheet;
}

// Dots placed by hand with room around them for their rings.
QWidget* dotStage(const std::vector<QWidget*>& dots, int pitch, int height) {
    // The stage is one pitch wide per dot, e.g. 4 dots at 48 give 192 pixels. Each dot is centred
    // in its own slot, so a dot 10 wide in a 48 slot sits 19 pixels in, the integer division
    // dropping any odd half.
    QWidget* host = stage(pitch * static_cast<int>(dots.size()), height);
    int x = 0;
    for (QWidget* dot : dots) {
        // Reparenting puts each dot on the stage, which then owns it.
        dot->setParent(host);
        dot->move(x + (pitch - dot->width()) / 2, (height - dot->height()) / 2);
        x += pitch;
    }
    return host;
}

QWidget* healthPage() {
    auto* sheet = new Sheet();
    // The order here is the order the row captions name: responds, server error, no response,
    // unknown.
    const Health states[] = {Health::responding(200), Health::serverError(503), Health::noResponse(),
                             Health::unknown()};
    // One row per size, each with all four states, so the rows compare the same states at 8, 10
    // and 14.
    for (double size : {8.0, 10.0, 14.0}) {
        std::vector<QWidget*> dots;
        for (const Health& health : states)
            dots.push_back(new HealthDot(health, size, true));
        sheet->addRow(
            QStringLiteral("Size %1, pulses allowed: responds, server error, no response, unknown").arg(size),
            {dotStage(dots, 48, 40)});
    }
    std::vector<QWidget*> frames;
    for (double seconds : {0.0, 0.2, 0.4, 0.8, 1.2}) {
        auto* dot = new HealthDot(Health::responding(200), 10, true);
        // Each frame carries its moment as a dynamic Qt property; the five times are the ones the
        // row's caption lists.
        dot->setProperty("gallerySeconds", seconds);
        frames.push_back(dot);
    }
    sheet->addRow(QStringLiteral("The pulse at 0, 0.2, 0.4, 0.8 and 1.2 s"), {dotStage(frames, 48, 40)});
    // The last argument is false here, so this is the dot that responds without a pulse.
    auto* still = new HealthDot(Health::responding(200), 10, false);
    auto* pulsing = new PulsingDot(NamedColor::purple, 8);
    sheet->addRow(QStringLiteral("Responds without pulse; a pulsing dot of any colour"),
                  {dotStage({still, pulsing}, 48, 40)});
    return sheet;
}

// Reduce motion is on only while the enter event is delivered, then set back to false, the value
// the gallery's renderer runs with, so other widgets still build with their animations.
QWidget* hovered(IconButton* button) {
    // Shown at the end of its fade.
    setReduceMotionOverride(true);
    // The same point, 13 by 13, is given as local, window and screen position.
    QEnterEvent enter(QPointF(13, 13), QPointF(13, 13), QPointF(13, 13));
    QApplication::sendEvent(button, &enter);
    setReduceMotionOverride(false);
    return button;
}

QWidget* buttonsPage() {
    auto* sheet = new Sheet();
    // Built apart so it can be disabled before it joins the row.
    auto* disabled = new IconButton(QStringLiteral("Stop"), "stop.fill", NamedColor::secondary, {});
    disabled->setEnabled(false);
    sheet->addRow(
        QStringLiteral("Normal, hovered, armed, armed and hovered, disabled, unknown symbol"),
        {new IconButton(QStringLiteral("Open in Browser"), "safari", NamedColor::secondary, {}),
         hovered(new IconButton(QStringLiteral("Copy URL"), "doc.on.doc", NamedColor::secondary, {})),
         new IconButton(QStringLiteral("Stop"), "xmark.circle.fill", NamedColor::red, {}),
         hovered(new IconButton(QStringLiteral("Stop"), "xmark.circle.fill", NamedColor::red, {})), disabled,
         new IconButton(QStringLiteral("Nothing"), "no.such.symbol", NamedColor::blue, {})},
        6);
    sheet->addRow(
        QStringLiteral("Symbols"),
        {new IconButton(QStringLiteral("Play"), "play.fill", NamedColor::green, {}),
         new IconButton(QStringLiteral("Restart"), "arrow.clockwise", NamedColor::secondary, {}),
         new IconButton(QStringLiteral("More actions"), "ellipsis.circle", NamedColor::secondary, {}),
         new IconButton(QStringLiteral("Settings"), "gearshape", NamedColor::secondary, {}),
         new IconButton(QStringLiteral("Search"), "magnifyingglass", NamedColor::secondary, {}),
         new IconButton(QStringLiteral("Stacks"), "square.stack.3d.up.fill", NamedColor::blue, {}),
         new IconButton(QStringLiteral("Notify"), "bell.fill", NamedColor::orange, {})},
        6);
    return sheet;
}

// The state callback runs once, on the new button, before it goes into a row.
QPushButton* pushButton(const QString& text, const std::function<void(QPushButton*)>& state) {
    auto* button = new QPushButton(text);
    state(button);
    return button;
}

// The bar runs from 0 to `maximum` with a page of 100 and starts a third of the way: for 300 the
// value is 100. With 0 the range is empty and there is nothing to scroll.
QScrollBar* scrollBar(int maximum, const std::function<void(QScrollBar*)>& state) {
    auto* bar = new QScrollBar(Qt::Vertical);
    bar->setRange(0, maximum);
    bar->setPageStep(100);
    bar->setValue(maximum / 3);
    bar->setFixedHeight(120);
    bar->ensurePolished(); // the style follows its scrolling from here on
    // The state comes after polishing, so the single step of the scrolling case, from 100 to 100
    // plus one step, happens where the style can see it.
    state(bar);
    return bar;
}

// A hover enter at 4 by 4 whose old position is -1, -1, that is a pointer arriving from outside
// the widget.
void pointAt(QWidget* widget) {
    QHoverEvent enter(QEvent::HoverEnter, QPointF(4, 4), QPointF(4, 4), QPointF(-1, -1));
    QApplication::sendEvent(widget, &enter);
}

QWidget* controlsPage() {
    auto* sheet = new Sheet();
    // Each state is set directly on the button instead of through mouse events: WA_UnderMouse for
    // pointed at, setDown for pressed, setDefault for default.
    sheet->addRow(
        QStringLiteral("Push buttons: normal, pointed at, pressed, default, disabled"),
        {pushButton(QStringLiteral("Reveal"), [](QPushButton*) {}),
         pushButton(QStringLiteral("Copy Install"),
                    [](QPushButton* b) { b->setAttribute(Qt::WA_UnderMouse); }),
         pushButton(QStringLiteral("Allow"), [](QPushButton* b) { b->setDown(true); }),
         pushButton(QStringLiteral("Get Started"), [](QPushButton* b) { b->setDefault(true); }),
         pushButton(QStringLiteral("Restart to Capture Logs"), [](QPushButton* b) { b->setEnabled(false); })},
        10);
    sheet->addRow(
        QStringLiteral("Scroll bars: at rest, while scrolling, pointed at; nothing to scroll"),
        {scrollBar(300, [](QScrollBar*) {}),
         scrollBar(300, [](QScrollBar* b) { b->triggerAction(QAbstractSlider::SliderSingleStepAdd); }),
         scrollBar(300, pointAt), scrollBar(0, pointAt)},
        24);
    return sheet;
}

QWidget* keycapsPage() {
    auto* sheet = new Sheet();
    // Each row's caption is its keys joined by '+', e.g. "Ctrl+Alt+P".
    for (const QStringList& caps : {QStringList{"Ctrl", "Alt", "P"},
                                    {"Super", "Space"},
                                    {"Ctrl", "Shift", "K"},
                                    {"Alt", "Tab"},
                                    {"Ctrl", "Alt", "Shift", "Super", "F12"},
                                    {"Ctrl", "Enter"},
                                    {"esc"}})
        sheet->addRow(caps.join('+'), {new Keycaps(caps)});
    // Squeezed by its row, the key's cap elides.
    auto* squeezed = new Keycaps(QStringList{"Ctrl", "Alt", "Shift", "Super", "Page Down"});
    // 28 pixels less than the width the keycaps ask for.
    squeezed->setFixedWidth(squeezed->sizeHint().width() - 28);
    sheet->addRow(QStringLiteral("Squeezed"), {squeezed});
    return sheet;
}

QWidget* pillsPage() {
    auto* sheet = new Sheet();
    // The second argument is true for the prominent pills and false for the quiet ones.
    sheet->addRow(QStringLiteral("Prominent"),
                  {new PortPill(QStringLiteral("3000"), true), new PortPill(QStringLiteral("65535"), true)});
    sheet->addRow(QStringLiteral("Quiet"),
                  {new PortPill(QStringLiteral("5432"), false),
                   new PortPill(QStringLiteral("a longer text is never cut"), false)});
    return sheet;
}

QLabel* cardText(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* cardsPage() {
    auto* sheet = new Sheet();
    // The two numbers after the text are padding and radius, in the order the caption gives them.
    sheet->addRow(QStringLiteral("Padding 12, radius 12; padding 4, radius 12; padding 16, radius 16"),
                  {card(cardText(QStringLiteral("Open from anywhere")), 12, 12),
                   card(cardText(QStringLiteral("Port 3000")), 4, 12),
                   card(cardText(QStringLiteral("Running")), 16, 16)});
    return sheet;
}

// Coloured stripes behind the materials, so their translucency shows.
class Stripes : public QWidget {
  protected:
    // Fills the width with 12-pixel stripes in three colours by turn, i % 3; the last stripe may
    // run past the width and is cut there.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor colors[] = {QColor(0xFF, 0x3B, 0x30), QColor(0x34, 0xC7, 0x59),
                                 QColor(0x00, 0x7A, 0xFF)};
        for (int x = 0, i = 0; x < width(); x += 12, ++i)
            painter.fillRect(x, 0, 12, height(), colors[i % 3]);
    }
};

QWidget* materialsPage() {
    using Material = VisualEffectBackground::Material;
    using Blending = VisualEffectBackground::BlendingMode;
    auto* sheet = new Sheet();
    for (Blending blending : {Blending::behindWindow, Blending::withinWindow}) {
        auto* backdrop = new Stripes();
        // Four swatches of 96 with five gaps of 10 make 434 pixels across; 68 high leaves 10 above
        // and below a 48-high swatch.
        backdrop->setFixedSize(4 * 96 + 5 * 10, 68);
        int x = 10;
        for (Material material :
             {Material::windowBackground, Material::sidebar, Material::popover, Material::hudWindow}) {
            // Each swatch is a child of the stripes, placed by hand at x 10, 116, 222 and 328.
            auto* swatch = new VisualEffectBackground(material, blending, backdrop);
            swatch->setGeometry(x, 10, 96, 48);
            x += 106;
        }
        sheet->addRow(blending == Blending::behindWindow
                          ? QStringLiteral("Behind the window: window background, sidebar, popover, HUD")
                          : QStringLiteral("Within the window: the same materials"),
                      {backdrop});
    }
    return sheet;
}

QWidget* appIconPage() {
    auto* sheet = new Sheet();
    std::vector<QWidget*> icons;
    // One label per side, each holding the app icon drawn at that many pixels square.
    for (int side : {16, 22, 32, 64, 128}) {
        auto* label = new QLabel();
        label->setPixmap(appIcon().pixmap(side, side));
        icons.push_back(label);
    }
    sheet->addRow(QStringLiteral("The app icon at 16, 22, 32, 64 and 128"), icons, 12);
    return sheet;
}

// Each Registration pairs a page name with its builder; main.cpp names each page's images and
// golden record after it.
const Registration tiles{"kit-icon-tiles", tilesPage};
const Registration health{"kit-health-dots", healthPage};
const Registration buttons{"kit-icon-buttons", buttonsPage};
const Registration controls{"kit-controls", controlsPage};
const Registration keycaps{"kit-keycaps", keycapsPage};
const Registration pills{"kit-port-pills", pillsPage};
const Registration cards{"kit-cards", cardsPage};
const Registration materials{"kit-materials", materialsPage};
// From here on this name hides the app icon function within this namespace; appIconPage, defined
// above it, still calls the function.
const Registration appIcon{"kit-app-icon", appIconPage};

} // namespace

} // namespace quaymark::gallery
