#pragma once

#include "ui/kit/color.h"

#include <QWidget>

class QVariantAnimation;

#include <functional>
#include <string>
#include <vector>

namespace quaymark {

class Keycaps;

// The palette's command rows, painted rather than built from widgets, so a long match list costs
// only the rows that are on screen. A click reports the row's index.
class PaletteList : public QWidget {
    Q_OBJECT
    // Each row as drawn, one a line: its title line, a tab and its subtitle.
    Q_PROPERTY(QString text READ text)
  public:
    static constexpr int kRowHeight = 40;
    static constexpr int kSpacing = 2;
    static constexpr int kPadding = 6;

    struct Row {
        std::string id;
        std::string titleLine; // the title, or the confirmation line while armed
        std::string subtitle;
        std::string symbol;
        NamedColor tint = NamedColor::secondary;
        bool armed = false;
        // Drawn as key caps instead of text ("Ctrl+R"), as the window's own shortcut.
        bool shortcutHint = false;
    };

    explicit PaletteList(std::function<void(int)> clicked, QWidget* parent = nullptr);
    void setRows(std::vector<Row> rows, int highlighted);
    const std::vector<Row>& rows() const { return rows_; }
    QString text() const;
    int highlighted() const { return highlighted_; }
    QRect rowRect(int index) const;
    // Every row's height with the padding: what the scroll view shows at most.
    int contentHeight() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeHint();

    std::function<void(int)> clicked_;
    std::vector<Row> rows_;
    int highlighted_ = 0;
    QWidget* hint_ = nullptr; // the key caps of the one shortcut hint row
    int hintRow_ = -1;
    // A newly armed row springs into its red look; disarming is immediate.
    std::string armedId_;
    double armProgress_ = 1;
    QVariantAnimation* arm_;
};

} // namespace quaymark
