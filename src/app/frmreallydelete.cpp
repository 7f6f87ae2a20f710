#include "app/frmreallydelete.h"

#include "app/frmdeletefolder.h"
#include "core/caselessorder.h"
#include "core/parallelparts.h"
#include "core/texthelpers.h"
#include "platform/threadpriority.h"
#include "widgets/messages.h"
#include "widgets/qttext.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/waitcursor.h"
#include "widgets/winplace.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

QPushButton* makeButton(QWidget* parent, const char* objectName, const char* caption, const char* hint)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(objectName));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

// How many changed files the closing box names; the count covers them all.
constexpr std::size_t kChangedNamed = 50;

// Below this many files a part of the copy is not worth a thread of its own.
constexpr std::size_t kFilesPerThread = std::size_t{1} << 15;
// The rows found before the whole list is sorted: more than the list shows.
constexpr std::size_t kFirstRows = 256;

} // namespace

// lb1's rows: the dialog's files in list order, drawn on demand, so that a
// million marked files show at once. The list measures one row for all (uniform sizes), so
// every row claims the width of the longest path: the list then scrolls
// sideways to the end of every name.
class TfrmReallyDelete::ListModel : public QAbstractListModel {
public:
    ListModel(TfrmReallyDelete* dialog, const ListedStore& files)
        : QAbstractListModel(dialog), dialog_(dialog), files_(files)
    {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(files_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= files_.size())
            return {};
        if (role == Qt::DisplayRole)
            return toQt(OneLineText(files_.path(dialog_->fileOfRow(static_cast<std::size_t>(index.row())))));
        if (role == Qt::SizeHintRole)
            return rowSize_;
        return {};
    }
    // Applies the change to the files; it returns the longest path (the
    // first of them), which is measured in the list's font.
    void reset(const std::function<std::optional<std::string_view>()>& change, const QFontMetrics& metrics)
    {
        beginResetModel();
        const std::optional<std::string_view> longestPath = change();
        const int width = longestPath ? metrics.horizontalAdvance(toQt(OneLineText(*longestPath))) : 0;
        rowSize_ = QSize(width + 2 * metrics.averageCharWidth(), metrics.height() + 2);
        endResetModel();
    }

private:
    TfrmReallyDelete* dialog_;
    const ListedStore& files_;
    QSize rowSize_;
};

TfrmReallyDelete::TfrmReallyDelete(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Delete/rename the following files:"));

    lblDelete = new QLabel(QStringLiteral("The following files will be deleted:"), this);
    lblDelete->setObjectName(QStringLiteral("lblDelete"));
    model_ = new ListModel(this, files_);
    lb1 = new QListView(this);
    lb1->setObjectName(QStringLiteral("lb1"));
    lb1->setUniformItemSizes(true);
    lb1->setModel(model_);

    auto* warning = new QLabel(
        QStringLiteral("WARNING: The file(s) that you selected to delete may belong to working applications.  "
                       "Kelvane cannot determine if they are needed for proper operation of other applications.  "
                       "If in doubt do not delete these files. "),
        this);
    warning->setObjectName(QStringLiteral("lblWarning"));
    warning->setWordWrap(true);
    QPalette blue = warning->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    warning->setPalette(blue);

    lblSavings = new ValueLabel(ValueFit::widest({ValueFit::widestSize() + QStringLiteral(" bytes")}), this);
    lblSavings->setObjectName(QStringLiteral("lblSavings"));
    auto* savings = new QHBoxLayout;
    savings->addWidget(new QLabel(QStringLiteral("Potential savings of "), this));
    savings->addWidget(lblSavings, 1);

    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setToolTip(QStringLiteral("Progress bar"));
    bar->hide();
    // The bar comes and goes; the buttons stay where they are.
    QSizePolicy keepPlace = bar->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    bar->setSizePolicy(keepPlace);

    btDelete = makeButton(this, "btDelete", "&Delete all files",
                          "Delete the files shown above permanently.  Cannot be undeleted.");
    btRecycle = makeButton(this, "btRecycle", "&Send to recycle bin",
                           "Send to recycle bin.  Recycle bin can be emptied later.");
    btClose = makeButton(this, "btClose", "Cancel", "Cancel and close.  Do not rename or delete ");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btDelete);
    buttons->addWidget(btRecycle);
    buttons->addStretch();
    buttons->addWidget(btClose);
    // Enter never deletes: Cancel is the default button and has the focus.
    btDelete->setAutoDefault(false);
    btRecycle->setAutoDefault(false);
    btClose->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDelete);
    layout->addWidget(lb1, 1);
    layout->addWidget(warning);
    layout->addLayout(savings);
    layout->addWidget(bar);
    layout->addLayout(buttons);
    setFixedSize(UiScale::size(622, 400));

    connect(btDelete, &QPushButton::clicked, this, &TfrmReallyDelete::btDeleteAllClick);
    connect(btRecycle, &QPushButton::clicked, this, &TfrmReallyDelete::btRecycleClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmReallyDelete::ListedStore::clear()
{
    paths_.clear();
    sources_.clear();
    longest_ = 0;
}

void TfrmReallyDelete::ListedStore::append(std::shared_ptr<const std::vector<ListedFile>> files)
{
    const std::size_t first = size();
    const std::vector<ListedFile>& added = *files;
    sources_.push_back({first, std::move(files)});
    paths_.resize(first + added.size());
    std::mutex measuring;
    std::vector<std::size_t> longestOfParts; // indexes into paths_
    ForParts(added.size(), kFilesPerThread, [&](std::size_t begin, std::size_t end) {
        std::size_t longest = begin;
        for (std::size_t i = begin; i < end; ++i) {
            paths_[first + i] = added[i].path;
            if (added[i].path.size() > added[longest].path.size())
                longest = i;
        }
        const std::lock_guard lock(measuring);
        if (begin < end)
            longestOfParts.push_back(first + longest);
    });
    // The first of equals wins, whichever part finished first.
    std::sort(longestOfParts.begin(), longestOfParts.end());
    for (const std::size_t i : longestOfParts)
        if (paths_[i].size() > paths_[longest_].size())
            longest_ = i;
}

const FileIdentity& TfrmReallyDelete::ListedStore::identity(std::size_t i) const
{
    const auto source = std::prev(std::upper_bound(sources_.begin(), sources_.end(), i,
                                                   [](std::size_t at, const Source& s) { return at < s.first; }));
    return (*source->files)[i - source->first].identity;
}

std::optional<std::string_view> TfrmReallyDelete::ListedStore::longestPath() const
{
    if (empty())
        return std::nullopt;
    return paths_[longest_];
}

TfrmReallyDelete::~TfrmReallyDelete()
{
    waitForOrder();
}

void TfrmReallyDelete::addFiles(const std::vector<ListedFile>& files)
{
    addFiles(std::make_shared<const std::vector<ListedFile>>(files));
}

void TfrmReallyDelete::addFiles(std::shared_ptr<const std::vector<ListedFile>> files)
{
    // The files stay where they are, in the order they came; the list is an
    // order over them, from one sort of the old
    // and the new together (equal paths keep the order they came in). The
    // first rows are found at once; the whole sort goes on on another
    // thread while the dialog shows.
    waitForOrder();
    model_->reset(
        [&]() -> std::optional<std::string_view> {
            files_.append(std::move(files));
            firstRows_ = FirstWithoutCase(files_.paths(), kFirstRows);
            sorting_ = std::async(std::launch::async, [paths = files_.paths()] {
                LowerThisThreadsPriority(); // the first rows are drawn first
                return OrderWithoutCase(paths);
            });
            return files_.longestPath();
        },
        lb1->fontMetrics());
}

std::uint32_t TfrmReallyDelete::fileOfRow(std::size_t row)
{
    if (sorting_.valid() && row < firstRows_.size())
        return firstRows_[row];
    waitForOrder();
    return order_[row];
}

void TfrmReallyDelete::waitForOrder()
{
    if (sorting_.valid()) {
        order_ = sorting_.get();
        firstRows_.clear();
    }
}

std::vector<ListedFile> TfrmReallyDelete::files()
{
    waitForOrder();
    std::vector<ListedFile> listed;
    listed.reserve(order_.size());
    for (const std::uint32_t i : order_)
        listed.push_back({std::string(files_.path(i)), files_.identity(i)});
    return listed;
}

void TfrmReallyDelete::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmReallyDelete::FormShow()
{
    lblSavings->setText(QString::fromStdString(FormatThousands(PotentialSavings) + " bytes"));
    UpdateHeaders();
    TWinPlace::centre(this);
    btClose->setFocus();
}

void TfrmReallyDelete::UpdateHeaders()
{
    lblDelete->setText(QStringLiteral("The following %1 files will be deleted.").arg(files_.size()));
}

// Only the files that really went are added to the tally, with the sizes
// they had: a file that could not be removed won back no space, and neither
// did a name of a file that keeps other names. The bin keeps the names sent
// to it, so there a file's bytes count with the last of its names binned.
TfrmReallyDelete::Removed TfrmReallyDelete::removeListed(RemoveMethod how,
                                                         const std::function<bool(const std::string&)>& goOnAfter)
{
    waitForOrder();
    Removed removed;
    std::vector<std::string_view> changed;
    std::map<std::pair<dev_t, ino_t>, std::uint32_t> binnedNames;
    // A file with several names listed: removing one changes the change
    // time of the others, from the one listed to the one the removal left.
    struct Moved {
        NanoTime listed;
        NanoTime now;
    };
    std::map<std::pair<dev_t, ino_t>, Moved> movedByUs;
    {
        const WaitCursor hourglass;
        bar->setRange(0, std::max(0, static_cast<int>(order_.size()) - 1));
        bar->show();
        for (std::size_t i = 0; i < order_.size(); ++i) {
            bar->setValue(static_cast<int>(i));
            const std::string path(files_.path(order_[i]));
            FileIdentity identity = files_.identity(order_[i]);
            const std::pair<dev_t, ino_t> object{identity.device, identity.inode};
            const auto moved = movedByUs.find(object);
            if (moved != movedByUs.end() && moved->second.listed == identity.changeTime)
                identity.changeTime = moved->second.now;
            std::uint32_t names = 1;
            NanoTime changedTo = kNoNanoTime;
            const RemoveOutcome outcome = removalCheck_ && !removalCheck_(path, identity)
                                              ? RemoveOutcome::Changed
                                              : removeIfUnchanged(path, identity, how, &names, &changedTo);
            if (changedTo != kNoNanoTime)
                movedByUs.insert_or_assign(object, Moved{files_.identity(order_[i]).changeTime, changedTo});
            if (outcome == RemoveOutcome::Removed) {
                ++removed.count;
                if (names > 1 && how == RemoveMethod::Trash) {
                    std::uint32_t& binned = binnedNames[{identity.device, identity.inode}];
                    names = names > binned ? names - binned : 1;
                    ++binned;
                }
                if (names <= 1)
                    removed.bytes += identity.size;
            } else if (outcome == RemoveOutcome::Changed) {
                changed.push_back(files_.path(order_[i]));
            } else if (!goOnAfter(path)) {
                break;
            }
        }
        bar->hide();
    }
    if (!changed.empty()) {
        std::string text = std::to_string(changed.size()) + kChangedText;
        for (std::size_t i = 0; i < changed.size() && i < kChangedNamed; ++i)
            text += "\n" + OneLineText(changed[i]);
        if (changed.size() > kChangedNamed)
            text += "\n... and " + std::to_string(changed.size() - kChangedNamed) + " more";
        ShowErrorBox(text);
    }
    return removed;
}

void TfrmReallyDelete::btDeleteAllClick()
{
    if (files_.empty()) {
        ShowWarningBox("There are no files to delete");
        return;
    }
    if (!AskYesNo("Really delete?")) {
        ShowInfoBox("Files not deleted");
        return;
    }
    const Removed removed = removeListed(RemoveMethod::Delete, [](const std::string& path) {
        ShowErrorBox("Couldn't delete file - " + OneLineText(path));
        return true;
    });
    AddToTallyReportingErrors(removed.count, removed.bytes, 0, 0);
    finish();
}

void TfrmReallyDelete::btRecycleClick()
{
    if (!AskRecycleAnyway()) {
        ShowInfoBox("Files not deleted");
        return;
    }
    const Removed removed = removeListed(RemoveMethod::Trash, [](const std::string&) {
        ShowErrorBox("An error occurred sending files to the recycle bin.  The bin may be full.");
        return false;
    });
    AddToTallyReportingErrors(0, 0, removed.count, removed.bytes);
    finish();
}

void TfrmReallyDelete::finish()
{
    waitForOrder();
    model_->reset(
        [&] {
            files_.clear();
            order_.clear();
            return std::nullopt;
        },
        lb1->fontMetrics());
    UpdateHeaders();
    accept();
}
