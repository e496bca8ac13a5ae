#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace quaymark::gallery {

// One view of the gallery in its states: build returns a fresh widget holding them, drawn in the
// current look. Registering a page is one line beside the page's code:
//   static const Registration keycaps{"kit-keycaps", [] { return ...; }};
struct Page {
    std::string name;
    std::function<QWidget*()> build;
};

struct Registration {
    Registration(std::string name, std::function<QWidget*()> build);
};

const std::vector<Page>& pages();

// A page body: a column of captioned rows on the window background, 16 points of margin.
class Sheet : public QWidget {
  public:
    Sheet();
    // A row of widgets under a caption.
    void addRow(const QString& caption, const std::vector<QWidget*>& widgets, int spacing = 14);
};

// A widget with a fixed size that holds views placed by hand (for views that overhang their box).
QWidget* stage(int width, int height);

} // namespace quaymark::gallery
