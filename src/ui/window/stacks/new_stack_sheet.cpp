/*
 * Builds the new-stack dialog around a NewStackModel and keeps the widgets and the model in step.
 * Field edits are copied into the model, and rebuildRows recreates one checkbox row per suggestion
 * after each added command. The model's done callback accepts the dialog, so both Create Stack and
 * Cancel close the dialog through the model. An event filter on the two text fields decides what
 * Return does there. Before that, chooseFolder and FolderChooser get the folder, using Qt's own
 * directory dialog embedded under an explanation.
 */
#include "ui/window/stacks/new_stack_sheet.h"

#include "discovery/path_text.h"
#include "os/user_folders.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/keyboard_rules.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/tab_order.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/parts/symbol_badge.h"
#include "ui/window/stacks/stacks_model.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace quaymark {

namespace {

// Where a command was found, as a small capsule.
class SourceBadge : public QLabel {
  public:
    SourceBadge(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setFont(kitFont(10.5, QFont::Medium));
        // The margins are the padding between the text and the capsule's edge.
        setContentsMargins(6, 2, 6, 2);
        setTextColor(this, NamedColor::secondary);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        // The capsule is filled first and the painter is ended before QLabel paints its text on
        // top, so only one painter is ever active on the widget at a time.
        QPainter painter(this);
        fillCapsule(painter, rect(), withOpacity(resolveColor(NamedColor::primary, palette()), 0.06));
        painter.end();
        QLabel::paintEvent(event);
    }
};

// One found command, checkable: cut with "…" where the sheet is too narrow for it, whole in its
// tooltip and for assistive tools.
class CommandBox : public QCheckBox {
  public:
    CommandBox(const std::string& args, QWidget* parent)
        : QCheckBox(parent), whole_(QString::fromStdString(args)) {
        setFont(kitFont(12, QFont::Normal, FontDesign::monospaced));
        setAccessibleName(whole_);
        setToolTip(plainToolTip(whole_));
        // It takes the row's width and cuts its text to it, rather than widen the fixed-width sheet.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The whole text is shown until the first resize, when resizeEvent replaces it with the
        // cut version.
        setText(mnemonicFree(whole_));
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QCheckBox::resizeEvent(event);
        QStyleOptionButton option;
        initStyleOption(&option);
        // room is the width the style leaves for the text beside the check indicator.
        const int room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this).width();
        // The text is always cut from whole_, so widening the sheet again brings back more of the
        // command.
        setText(mnemonicFree(fontMetrics().elidedText(whole_, Qt::ElideRight, room)));
    }

  private:
    QString whole_;
};

} // namespace

NewStackSheet::NewStackSheet(std::shared_ptr<PortStore> store, std::filesystem::path folder, QWidget* parent)
    : NewStackSheet(store, folder, ProjectDetector::suggestions(folder), parent) {}

NewStackSheet::NewStackSheet(std::shared_ptr<PortStore> store, std::filesystem::path folder,
                             std::vector<NewStackModel::Suggestion> suggestions, QWidget* parent)
    : QDialog(parent),
      model_(std::move(store), std::move(folder), std::move(suggestions), [this] { accept(); }) {
    setWindowTitle(NewStackModel::kTitle);
    setFixedWidth(520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new SymbolBadge(StacksModel::kStackSymbol, 18, NamedColor::purple, 40, 10, this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(textLabel(NewStackModel::kTitle, kitFont(17, QFont::Bold, FontDesign::rounded),
                                NamedColor::primary, this));
    const QString path =
        QString::fromStdString(abbreviateHome(model_.folder().string(), homeFolder().string()));
    path_ = textLabel(path, kitFont(11.5), NamedColor::secondary, this);
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The path is cut in the middle to 520 - 40 - 52 - 12 = 416 pixels, which keeps both its start
    // and its last folder readable.
    path_->setText(path_->fontMetrics().elidedText(path, Qt::ElideMiddle, 520 - 40 - 52 - 12));
    path_->setToolTip(plainToolTip(path));
    titles->addWidget(path_);
    header->addLayout(titles, 1);
    column->addLayout(header);

    name_ = new QLineEdit(QString::fromStdString(model_.name), this);
    name_->setPlaceholderText(NewStackModel::kNamePlaceholder);
    // textEdited fires only for user edits, so setting the text from code never writes back into
    // the model.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.name = text.toStdString(); });
    // The filter routes Return in the name field.
    name_->installEventFilter(this);
    column->addWidget(name_);

    auto* commands = new QVBoxLayout;
    commands->setSpacing(6);
    label_ = textLabel({}, kitFont(12, QFont::DemiBold), NamedColor::secondary, this);
    commands->addWidget(label_);
    auto* box = new QWidget;
    rows_ = new QVBoxLayout(box);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    commands->addWidget(card(box, 4, 10));

    auto* customRow = new QHBoxLayout;
    custom_ = new QLineEdit(this);
    custom_->setFont(kitFont(12, QFont::Normal, FontDesign::monospaced));
    custom_->setPlaceholderText(NewStackModel::kCustomPlaceholder);
    add_ = new QPushButton(NewStackModel::kAdd, this);
    // Add must not take over Return when it has focus, because Return belongs to Create Stack.
    add_->setAutoDefault(false);
    // Add's enabled state follows every change to the custom text, including the change made when
    // addCustom clears the field.
    connect(custom_, &QLineEdit::textChanged, this, [this] { updateStates(); });
    custom_->installEventFilter(this);
    connect(add_, &QPushButton::clicked, this, [this] { addCustom(); });
    customRow->addWidget(custom_);
    customRow->addWidget(add_);
    commands->addLayout(customRow);
    column->addLayout(commands);

    auto* footer = new QHBoxLayout;
    auto* note = textLabel(NewStackModel::kNote, kitFont(10.5), NamedColor::secondary, this);
    note->setWordWrap(true);
    footer->addWidget(note, 1);
    auto* cancel = new QPushButton(NewStackModel::kCancel, this);
    cancel->setAutoDefault(false);
    // cancel runs the done callback, which accepts the dialog.
    connect(cancel, &QPushButton::clicked, this, [this] { model_.cancel(); });
    create_ = new QPushButton(NewStackModel::kCreate, this);
    // Create Stack is the default button, so Return activates it while it is enabled.
    create_->setDefault(true);
    connect(create_, &QPushButton::clicked, this, [this] { model_.create(); });
    footer->addWidget(cancel);
    footer->addWidget(create_);
    column->addLayout(footer);

    // The first fill also sets the commands label and the enabled state of both buttons.
    rebuildRows();
    // A checked box or a focused button leaves Return to Create Stack.
    returnGoesToDefault(this);
}

void NewStackSheet::chooseFolder(QWidget* parent, std::function<void(std::filesystem::path)> chosen) {
    // Projects live under the home folder; the app's own working folder means nothing to the user.
    auto* chooser = new FolderChooser(QString::fromStdString(homeFolder().string()), parent);
    // The chooser is a child of parent and deletes itself when it closes, so it never outlives the
    // parent's window.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // The chooser is the connection's context, so the handler goes away with the chooser. It runs
    // only when the user accepts.
    QObject::connect(chooser, &QDialog::accepted, chooser, [chooser, chosen = std::move(chosen)] {
        const QStringList files = chooser->files()->selectedFiles();
        // An empty selection calls nothing. When several folders are selected, only the first is
        // passed on.
        if (!files.isEmpty()) chosen(std::filesystem::path(files.first().toStdString()));
    });
    // open shows the chooser window-modal and returns at once.
    chooser->open();
}

FolderChooser::FolderChooser(const QString& start, QWidget* parent) : QDialog(parent) {
    setWindowTitle(NewStackModel::kTitle);
    setSizeGripEnabled(true);
    files_ = new QFileDialog(this);
    // The Qt::Widget flag makes the file dialog a plain child widget inside this dialog instead of
    // a window of its own.
    files_->setWindowFlags(Qt::Widget);
    files_->setSizeGripEnabled(false);
    // Only Qt's own dialog can be embedded, and only it has a layout whose margins can be read
    // below.
    files_->setOption(QFileDialog::DontUseNativeDialog);
    files_->setFileMode(QFileDialog::Directory);
    files_->setOption(QFileDialog::ShowDirsOnly);
    files_->setLabelText(QFileDialog::Accept, NewStackModel::kChooserPrompt);
    files_->setDirectory(start);
    // The explanation lines up with the chooser's own rows.
    const QMargins margins = files_->layout()->contentsMargins();
    auto* message = textLabel(NewStackModel::kChooserMessage, kitFont(12.5), NamedColor::primary, this);
    message->setWordWrap(true);
    message->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(message);
    column->addWidget(files_);
    // Choose and Cancel in the embedded dialog close the outer dialog with the same result, which
    // is what fires the accepted signal chooseFolder listens to.
    connect(files_, &QDialog::finished, this, &QDialog::done);
}

bool NewStackSheet::eventFilter(QObject* watched, QEvent* event) {
    // Return in the custom field adds its command and never creates the stack halfway through an
    // edit; in the name field it is the default action's, Create Stack while that is enabled.
    if (event->type() == QEvent::KeyPress) {
        // The filter is installed only on the name and custom fields.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == custom_) addCustom();
            // Return in the name field is swallowed when Create Stack is disabled.
            if (watched == name_ && create_->isEnabled()) create_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void NewStackSheet::addCustom() {
    // The model reads the command from custom, so the field's current text is copied in first.
    model_.custom = custom_->text().toStdString();
    model_.addCustom();
    // The field is emptied when the command was added. Blank input is left unchanged because the
    // model keeps custom as it was.
    custom_->setText(QString::fromStdString(model_.custom));
    // The rows are rebuilt so the new or newly checked command shows.
    rebuildRows();
}

void NewStackSheet::rebuildRows() {
    // The old rows are removed before new ones are made from the model's current suggestions.
    clearLayout(rows_);
    for (const auto& suggestion : model_.suggestions()) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 6, 10, 6);
        auto* box = new CommandBox(suggestion.args, row);
        box->setChecked(model_.isSelected(suggestion.args));
        // args is captured by value because addCustom can append to the suggestions vector and
        // invalidate references into it.
        connect(box, &QCheckBox::toggled, this, [this, args = suggestion.args](bool on) {
            model_.setSelected(args, on);
            // Each toggle updates the model first and then re-evaluates Create Stack.
            updateStates();
        });
        line->addWidget(box, 1);
        line->addWidget(new SourceBadge(QString::fromStdString(suggestion.source), row));
        rows_->addWidget(row);
    }
    // The label switches to its no-commands wording when the suggestion list is empty.
    label_->setText(QString::fromStdString(model_.commandsLabel()));
    updateStates();
    // The rows are made after the controls below them, which Tab would otherwise reach first.
    tabsFollowLayout(this);
}

void NewStackSheet::updateStates() {
    // canAdd reads the model's copy of the field, so the copy is refreshed before the buttons are
    // evaluated.
    model_.custom = custom_->text().toStdString();
    add_->setEnabled(model_.canAdd());
    create_->setEnabled(model_.canCreate());
}

} // namespace quaymark
