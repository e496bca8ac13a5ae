#pragma once

#include "ui/window/stacks/new_stack_model.h"

#include <QDialog>

#include <filesystem>
#include <functional>

class QFileDialog;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QLabel;

namespace quaymark {

// The sheet that makes a stack from a project folder: the detected commands as checkboxes, a
// field for more, and Create Stack for the checked ones.
class NewStackSheet : public QDialog {
    Q_OBJECT
  public:
    NewStackSheet(std::shared_ptr<PortStore> store, std::filesystem::path folder, QWidget* parent = nullptr);
    // With the folder's suggestions already found.
    NewStackSheet(std::shared_ptr<PortStore> store, std::filesystem::path folder,
                  std::vector<NewStackModel::Suggestion> suggestions, QWidget* parent = nullptr);

    // Opens the folder chooser, modal to the parent's window; `chosen` runs with the folder once one
    // is picked, and never after the parent is gone. No loop of its own waits for the user.
    static void chooseFolder(QWidget* parent, std::function<void(std::filesystem::path)> chosen);

    NewStackModel& model() { return model_; }
    QPushButton* createButton() const { return create_; }
    QLineEdit* customField() const { return custom_; }
    QLabel* commandsLabel() const { return label_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuildRows();
    void addCustom();
    void updateStates();

    NewStackModel model_;
    QLabel* path_;
    QLabel* label_;
    QVBoxLayout* rows_;
    QLineEdit* name_;
    QLineEdit* custom_;
    QPushButton* add_;
    QPushButton* create_;
};

// The folder chooser of chooseFolder: Qt's own, embedded under its explanation, which is too long
// for a title bar (a desktop's native chooser has no place for it). Starts in `start`.
class FolderChooser : public QDialog {
    Q_OBJECT
  public:
    explicit FolderChooser(const QString& start, QWidget* parent = nullptr);
    QFileDialog* files() const { return files_; }

  private:
    QFileDialog* files_;
};

} // namespace quaymark
