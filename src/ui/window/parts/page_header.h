#pragma once

#include <QWidget>

class QLabel;

namespace quaymark {

// The title block at the top of a page: title and subtitle, then the page's own controls.
class PageHeader : public QWidget {
    Q_OBJECT
  public:
    PageHeader(const QString& title, const QString& subtitle, QWidget* trailing = nullptr,
               QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);

  private:
    QLabel* title_;
    QLabel* subtitle_;
};

} // namespace quaymark
