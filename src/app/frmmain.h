#pragma once
// The launcher, Kelvane's main window: seven framed rows, one per tool, each a
// button with a bold description beside it, and About, Help and Exit along the
// bottom. It opens each tool, waits while a tool window is open and frees the
// window afterwards; closing it ends the program.

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QPushButton;
class QVBoxLayout;

// Opens one tool on behalf of the launcher, which is passed as the owner.
using ToolOpener = std::function<void(QWidget* owner)>;

// The way every tool window is opened: a fresh window owned by the launcher,
// shown modally and freed when it closes, whatever its result and also when
// showing it throws.
template <class Window> void OpenModal(QWidget* owner)
{
    const auto window = std::make_unique<Window>(owner);
    window->exec();
}

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // The tool buttons, in their order from the top.
    enum Tool { Duplicate, FileHog, Files, DirHogs, Clean, Statistic, Browse, ToolCount };

    explicit TfrmMain(QWidget* parent = nullptr);

    // Sets what a tool button opens. A tool without an opener keeps its
    // button disabled.
    void setToolOpener(Tool tool, ToolOpener opener);

    void btDuplicateClick();
    void btFileHogClick();
    void btFilesClick();
    void btDirHogsClick();
    void btCleanClick();
    void btStatisticClick();
    void btBrowseClick();
    void btReachClick();
    void btHelpClick();
    void btCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FormShow();
    QPushButton* addToolRow(QVBoxLayout* rows, Tool tool);
    void openTool(const ToolOpener& opener);

    std::array<ToolOpener, ToolCount> openers_;
    std::array<QPushButton*, ToolCount> toolButtons_{};
    bool settingsApplied_ = false;
};
