#pragma once

#include "async/observed.h"
#include "ui/kit/row_entries.h"
#include "ui/window/inspector/port_inspector_model.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quaymark {

class ClampedLabel;
class ElidedLabel;
class IconButton;
class InspectorActionsBlock;
class InspectorKillButton;
class InspectorNotifyCard;
class InspectorShareCard;
class ListMotion;
class PortStore;
class WhenShown;

// The detail column of the ports page for one row id: a scrolling column of blocks, each under
// its own condition, re-read from the store on every change. Built anew for another row id, so
// its arming and copy feedback never carry over.
class PortInspector : public QWidget {
    Q_OBJECT
  public:
    PortInspector(std::shared_ptr<PortStore> store, RowEntry entry, QWidget* parent = nullptr);
    ~PortInspector() override;

    RowId id() const { return model_->entry().id(); }
    PortInspectorModel& model() const { return *model_; }
    // The same row after a scan.
    void setEntry(RowEntry entry);
    // Reads everything again: which blocks show, and what each says.
    void refresh();

    // What tests read back.
    std::vector<InspectorBlock> shownBlocks() const;
    QWidget* block(InspectorBlock kind) const;
    // The title's and the command's lines as drawn.
    QStringList titleLines() const;
    QStringList commandLines() const;
    // Blocks sliding to their places while others come and go; null before the first change.
    ListMotion* blockMotion() const { return motion_; }
    // The status capsule's texts in order, dots left out.
    QStringList statusTexts() const;
    // The details card's labels and values, and a row's copy button.
    std::vector<std::pair<QString, QString>> detailTexts() const;
    IconButton* copyButton(const std::string& field) const;
    InspectorActionsBlock* actions() const;
    InspectorNotifyCard* notifyCard() const;
    InspectorShareCard* shareCard() const;
    InspectorKillButton* killButton() const;

  private:
    // One block of the column and how it follows a change.
    struct Slot {
        QWidget* widget = nullptr;
        std::function<void()> refresh;
    };
    Slot makeBlock(InspectorBlock kind);
    template <typename Card, typename... Store> Slot portCard(Store&... store);
    void rebuildBlocks();

    WhenShown* refresh_ = nullptr;

    Slot makeHeader();
    Slot makeDetails();
    Slot makeCommand();
    Slot makeFolder();
    void refreshHeader();
    void refreshStatus();
    void refreshDetails();

    std::shared_ptr<PortStore> store_;
    std::shared_ptr<PortInspectorModel> model_;
    std::vector<Subscription> subscriptions_;
    QScrollArea* scroll_;
    QVBoxLayout* column_;
    std::map<InspectorBlock, Slot> slots_;
    std::vector<InspectorBlock> shown_;
    ListMotion* motion_ = nullptr; // blocks sliding to their places as others come and go

    // Header.
    ClampedLabel* title_ = nullptr;
    QWidget* badges_ = nullptr;
    ClampedLabel* subtitle_ = nullptr;
    QWidget* status_ = nullptr;
    StatusLine statusShown_;
    bool statusBuilt_ = false;
    // Details.
    QWidget* detailsContent_ = nullptr;
    std::vector<std::string> detailLabels_;
    std::map<std::string, std::pair<ElidedLabel*, IconButton*>> detailRows_;
    // Command and folder.
    ClampedLabel* command_ = nullptr;
    IconButton* commandCopy_ = nullptr;
    ElidedLabel* folder_ = nullptr;
};

} // namespace quaymark
