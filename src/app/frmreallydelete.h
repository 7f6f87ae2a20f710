#pragma once
// The one confirmation every deletion of marked files goes through: lists
// the files and the space they take, then deletes them for good or sends
// them to the recycle bin, and adds what went to the deletion tally. The
// result is Accepted once the files were handled, Rejected when the user
// closed the dialog without acting.

#include "platform/fsentry.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class TfrmReallyDelete : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReallyDelete(QWidget* parent = nullptr);

    // Adds full paths to lb1, which keeps them sorted alphabetically
    // without regard to case.
    void addFiles(const std::vector<std::string>& paths);
    // The listed paths, in list order.
    const std::vector<std::string>& files() const { return files_; }

    // The total bytes of the listed files, set by the caller before showing.
    FileSize PotentialSavings = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void UpdateHeaders();
    void btDeleteAllClick();
    void btRecycleClick();
    struct Removed {
        std::int64_t count = 0;
        FileSize bytes = 0;
    };
    // Removes the listed files in list order with the progress bar showing.
    // After a file that remove fails on, goOnAfter reports it and says
    // whether to go on with the rest.
    Removed removeListed(const std::function<bool(const std::string&)>& remove,
                         const std::function<bool(const std::string&)>& goOnAfter);
    // Empties the list and closes with OK.
    void finish();

    std::vector<std::string> files_;
    QLabel* lblDelete = nullptr;
    QListWidget* lb1 = nullptr;
    QLabel* lblSavings = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btRecycle = nullptr;
    QPushButton* btClose = nullptr;
    QProgressBar* bar = nullptr;
};
