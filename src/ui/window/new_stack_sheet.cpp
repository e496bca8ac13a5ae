#include "ui/window/new_stack_sheet.h"

#include "discovery/user_folders.h"
#include "ui/window/stacks_model.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quaymark {

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

NewStackSheet::NewStackSheet(std::shared_ptr<PortStore> store, std::filesystem::path folder, QWidget* parent)
    : QDialog(parent), model_(std::move(store), std::move(folder), [this] { accept(); }) {
    setWindowTitle(NewStackModel::kTitle);
    setFixedWidth(520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* title = plainLabel(NewStackModel::kTitle, this);
    QFont bold = title->font();
    bold.setPointSizeF(17);
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* path = plainLabel(
        QString::fromStdString(StacksModel::abbreviateHome(model_.folder().string(), homeFolder().string())),
        this);
    path->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(path);

    name_ = new QLineEdit(QString::fromStdString(model_.name), this);
    name_->setPlaceholderText(NewStackModel::kNamePlaceholder);
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.name = text.toStdString(); });
    name_->installEventFilter(this);
    column->addWidget(name_);

    label_ = plainLabel({}, this);
    column->addWidget(label_);
    auto* box = new QWidget(this);
    rows_ = new QVBoxLayout(box);
    rows_->setContentsMargins(4, 4, 4, 4);
    rows_->setSpacing(0);
    column->addWidget(box);

    auto* customRow = new QHBoxLayout;
    custom_ = new QLineEdit(this);
    custom_->setPlaceholderText(NewStackModel::kCustomPlaceholder);
    add_ = new QPushButton(NewStackModel::kAdd, this);
    add_->setAutoDefault(false);
    connect(custom_, &QLineEdit::textChanged, this, [this] { updateStates(); });
    custom_->installEventFilter(this);
    connect(add_, &QPushButton::clicked, this, [this] { addCustom(); });
    customRow->addWidget(custom_);
    customRow->addWidget(add_);
    column->addLayout(customRow);

    auto* footer = new QHBoxLayout;
    auto* note = plainLabel(NewStackModel::kNote, this);
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    footer->addWidget(note, 1);
    auto* cancel = new QPushButton(NewStackModel::kCancel, this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { model_.cancel(); });
    create_ = new QPushButton(NewStackModel::kCreate, this);
    create_->setDefault(true);
    connect(create_, &QPushButton::clicked, this, [this] { model_.create(); });
    footer->addWidget(cancel);
    footer->addWidget(create_);
    column->addLayout(footer);

    rebuildRows();
}

std::optional<std::filesystem::path> NewStackSheet::chooseFolder(QWidget* parent) {
    QFileDialog dialog(parent, NewStackModel::kChooserMessage);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, NewStackModel::kChooserPrompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

bool NewStackSheet::eventFilter(QObject* watched, QEvent* event) {
    // Return in a field belongs to that field: it adds the custom command, and never creates the
    // stack or closes the sheet halfway through an edit.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == custom_) addCustom();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void NewStackSheet::addCustom() {
    model_.custom = custom_->text().toStdString();
    model_.addCustom();
    custom_->setText(QString::fromStdString(model_.custom));
    rebuildRows();
}

void NewStackSheet::rebuildRows() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& suggestion : model_.suggestions()) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 6, 10, 6);
        auto* box = new QCheckBox(QString::fromStdString(suggestion.args), row);
        box->setChecked(model_.isSelected(suggestion.args));
        connect(box, &QCheckBox::toggled, this, [this, args = suggestion.args](bool on) {
            model_.setSelected(args, on);
            updateStates();
        });
        line->addWidget(box, 1);
        auto* badge = plainLabel(QString::fromStdString(suggestion.source), row);
        badge->setForegroundRole(QPalette::PlaceholderText);
        line->addWidget(badge);
        rows_->addWidget(row);
    }
    label_->setText(QString::fromStdString(model_.commandsLabel()));
    updateStates();
}

void NewStackSheet::updateStates() {
    model_.custom = custom_->text().toStdString();
    add_->setEnabled(model_.canAdd());
    create_->setEnabled(model_.canCreate());
}

} // namespace quaymark
