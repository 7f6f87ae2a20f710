#pragma once
// The one confirmation every deletion of marked files goes through: lists
// the files and the space they take, then deletes them for good or sends
// them to the recycle bin, and adds what went to the deletion tally. The
// result is Accepted once the files were handled, Rejected when the user
// closed the dialog without acting.
//
// Each file comes with its identity as the list window listed it; a file is
// removed only while its path, walked without following links, still leads
// to that very file. The others are named in one box at the end.

#include "core/markedfiles.h"
#include "platform/bulkmemory.h"
#include "platform/fsentry.h"
#include "platform/listedremoval.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class ValueLabel;

class TfrmReallyDelete : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReallyDelete(QWidget* parent = nullptr);
    ~TfrmReallyDelete() override;
    TfrmReallyDelete(const TfrmReallyDelete&) = delete;
    TfrmReallyDelete& operator=(const TfrmReallyDelete&) = delete;

    // Adds listed files to lb1, which keeps them sorted alphabetically by
    // path without regard to case (equal paths in the order given). A shared
    // list is read where it is, so it must not change while the dialog is
    // open (MarkedFiles::snapshot gives one); the other form copies.
    void addFiles(std::shared_ptr<const std::vector<ListedFile>> files);
    void addFiles(const std::vector<ListedFile>& files);
    // The listed files, in list order.
    std::vector<ListedFile> files();

    static constexpr const char* kChangedText = " files were not deleted because they changed since they were listed:";

    // Asked right before each file is removed, after the confirmation: a
    // file it says no to is left and named with the files that changed. The
    // duplicate window compares a file with a copy that stays there.
    using RemovalCheck = std::function<bool(const std::string& path, const FileIdentity& listed)>;
    void setRemovalCheck(RemovalCheck check) { removalCheck_ = std::move(check); }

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
    // After a file the system refused to remove, goOnAfter reports it and
    // says whether to go on with the rest. Files that changed since they
    // were listed are left and named in one error box at the end.
    Removed removeListed(RemoveMethod how, const std::function<bool(const std::string&)>& goOnAfter);
    // Empties the list and closes with OK.
    void finish();
    // The files_ index of list row `row`: at once for the first rows, after
    // the sort for the others.
    std::uint32_t fileOfRow(std::size_t row);
    // Waits for the sort of the whole list.
    void waitForOrder();

    class ListModel;

    // The files in the order they came, read where they are: the lists they
    // came in are shared and stay as they are, and the store keeps a view of
    // each path for the sort and the list. Copying a million files first had
    // the dialog wait on fresh memory.
    class ListedStore {
    public:
        std::size_t size() const { return paths_.size(); }
        bool empty() const { return paths_.empty(); }
        std::string_view path(std::size_t i) const { return paths_[i]; }
        const FileIdentity& identity(std::size_t i) const;
        std::span<const std::string_view> paths() const { return paths_; }
        void clear();
        void append(std::shared_ptr<const std::vector<ListedFile>> files);
        // The longest path (the first of equals), none when empty.
        std::optional<std::string_view> longestPath() const;

    private:
        struct Source {
            std::size_t first; // the index of its first file
            std::shared_ptr<const std::vector<ListedFile>> files;
        };
        std::vector<Source> sources_;
        std::vector<std::string_view, BulkAllocator<std::string_view>> paths_;
        std::size_t longest_ = 0;
    };

    RemovalCheck removalCheck_;
    ListedStore files_;                // in the order they were added
    std::vector<std::uint32_t> order_; // the files_ index of each row of the list, once sorted
    // While the whole list is sorted on other threads, its first rows, found
    // at once, so that the dialog shows without waiting for the sort.
    std::vector<std::uint32_t> firstRows_;
    std::future<std::vector<std::uint32_t>> sorting_;
    ListModel* model_ = nullptr;
    QLabel* lblDelete = nullptr;
    QListView* lb1 = nullptr;
    ValueLabel* lblSavings = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btRecycle = nullptr;
    QPushButton* btClose = nullptr;
    QProgressBar* bar = nullptr;
};
