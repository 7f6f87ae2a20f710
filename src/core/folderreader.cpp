#include "folderreader.h"

#include "core/texthelpers.h"
#include "platform/dirlist.h"
#include "platform/mounts.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>

namespace {

constexpr unsigned kMaxReaders = 4;
constexpr auto kWaitStep = std::chrono::milliseconds(20);

const NamePattern& everyName()
{
    static const NamePattern all("*.*");
    return all;
}

} // namespace

struct FolderReader::Node {
    enum class State { Unread, Reading, Read };

    // The folder's own name; the root's is its path.
    std::string name;
    size_t depth = 0;
    // The folder this one was listed in. It outlives every subfolder not
    // read yet: the scan lets go of a folder only once it took all its
    // subfolders, each read. So every folder above one not read yet is there
    // too.
    Node* parent = nullptr;
    // Where the folder is in unread_ until it is read.
    std::list<NodePtr>::iterator slot;
    // The folder itself, kept open while subfolders remain to be opened
    // from it (unopened counts them), so that opening each is one step
    // rather than a lookup of every folder from the root down. It is closed
    // with the lock held (see finishRead()).
    FdHandle folder;
    std::atomic<size_t> unopened{0};
    bool openedLastOfParent = false; // read() opened the parent's last subfolder to open
    State state = State::Unread;
    Listing listing;
    size_t entries = 0; // read: the folder, its subfolders and its files
    std::vector<NodePtr> children;
};

namespace {

constexpr int kStepFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

std::string FolderReader::rootName(std::string root)
{
    while (root.size() > 1 && root.back() == kPathDelim)
        root.pop_back();
    return root;
}

FolderReader::FolderReader(std::string root, dev_t device, Filter filter, int fileMask, size_t readAhead)
    : FolderReader(std::move(root), device, std::move(filter), nullptr, fileMask, readAhead)
{}

FolderReader::FolderReader(std::string root, dev_t device, NewSummary newSummary, int fileMask, size_t readAhead)
    : FolderReader(std::move(root), device, nullptr, std::move(newSummary), fileMask, readAhead)
{}

FolderReader::FolderReader(std::string root, dev_t device, Filter filter, NewSummary newSummary, int fileMask,
                           size_t readAhead)
    : device_(device), filter_(std::move(filter)), newSummary_(std::move(newSummary)),
      listMask_(faDirectory | fileMask), readAhead_(readAhead)
{
    root_ = std::make_shared<Node>();
    root_->name = std::move(root);
    root_->slot = unread_.insert(unread_.end(), root_);
    unreadCount_ = 1;
    const unsigned readers = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxReaders);
    for (unsigned i = 0; i < readers; ++i)
        readers_.emplace_back(&FolderReader::readerLoop, this);
}

FolderReader::~FolderReader()
{
    {
        const std::lock_guard lock(mutex_);
        stop();
    }
    changed_.notify_all();
    for (std::thread& t : readers_)
        t.join();
    // A folder owns its subfolders not taken yet, and they theirs: let go of
    // them one at a time, as a chain read far ahead would otherwise be
    // destroyed by a call per level.
    unread_.clear();
    std::vector<NodePtr> doomed;
    if (root_)
        doomed.push_back(std::move(root_));
    for (Cursor& cursor : path_)
        doomed.push_back(std::move(cursor.node));
    path_.clear();
    while (!doomed.empty()) {
        const NodePtr node = std::move(doomed.back());
        doomed.pop_back();
        for (NodePtr& child : node->children)
            if (child)
                doomed.push_back(std::move(child));
        node->children.clear();
    }
}

void FolderReader::stop()
{
    stopping_ = true;
    stopListing_.store(true, std::memory_order_relaxed);
}

void FolderReader::readerLoop()
{
    Scratch scratch;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] {
            return stopping_ || (unreadCount_ == 0 && readersBusy_ == 0) ||
                   (unreadCount_ > 0 && readyEntries_ < readAhead_);
        });
        if (stopping_ || unreadCount_ == 0)
            return; // stopped, or every folder is read
        const NodePtr node = takeEarliest();
        ++readersBusy_;
        lock.unlock();
        read(*node, scratch);
        lock.lock();
        --readersBusy_;
        finishRead(node);
    }
}

FdHandle FolderReader::openParent(const Node& node)
{
    // The folders on the way down from the nearest one held open, which
    // stays open while it is copied.
    std::vector<const Node*> way;
    FdHandle from;
    {
        const std::lock_guard lock(mutex_);
        const Node* at = node.parent;
        for (; at && !at->folder.valid(); at = at->parent)
            way.push_back(at);
        if (at)
            from = FdHandle(fcntl(at->folder.get(), F_DUPFD_CLOEXEC, 0));
    }
    for (auto step = way.rbegin(); step != way.rend(); ++step) {
        // Only the root is opened by its path, and may be a link.
        from = (*step)->parent ? FdHandle(openat(from.get(), (*step)->name.c_str(), kStepFlags))
                               : FdHandle(open((*step)->name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!from.valid())
            break;
    }
    return from;
}

std::string FolderReader::pathOf(const Node& node)
{
    std::vector<const Node*> way;
    size_t size = 0;
    for (const Node* at = &node; at; at = at->parent) {
        way.push_back(at);
        size += at->name.size() + 1;
    }
    std::string path;
    path.reserve(size);
    for (auto step = way.rbegin(); step != way.rend(); ++step) {
        if (!path.empty() && path.back() != kPathDelim)
            path += kPathDelim;
        path += (*step)->name;
    }
    return path;
}

void FolderReader::read(Node& node, Scratch& scratch)
{
    Listing& listing = node.listing;
    listing.depth = node.depth;
    listing.device = device_;
    if (newSummary_)
        listing.summary = newSummary_();
    scratch.names.clear();
    scratch.subfolders.clear();
    scratch.files.clear();
    size_t summed = 0;
    Node* const parent = node.parent;
    // The parent's folder is still open when it was kept for its subfolders
    // (this one is counted in its unopened); else the way down is opened
    // from the nearest folder above that is.
    const bool fromParent = parent && parent->folder.valid();
    const FdHandle parentCopy = parent && !fromParent ? openParent(node) : FdHandle();
    // A subfolder is never opened through a symbolic link that took its
    // place after its folder was listed; the root may be a link.
    DirectoryReader dir(fromParent ? parent->folder.get()
                        : parent   ? parentCopy.get()
                                   : AT_FDCWD,
                        node.name.c_str(), parent ? DirectoryReader::Links::Refuse : DirectoryReader::Links::Follow,
                        everyName(), listMask_);
    node.openedLastOfParent = fromParent && parent->unopened.fetch_sub(1, std::memory_order_acq_rel) == 1;
    listing.opened = dir.opened();
    // Only a check that needs it (see isMountPoint) is given each
    // subfolder's path.
    const std::string path = dir.opened() && mountCheckNeedsPath() ? pathOf(node) : std::string();
    dir.onMissed([&listing](const char* name, int error) { listing.missed.add(name, error); });
    while (const DirEntry* entry = dir.next(&stopListing_)) {
        const DirEntry& e = *entry;
        const bool isFolder = (e.attr & faDirectory) != 0;
        // Another file system, or a mount point (a bind mount of a folder or
        // of a file), is another drive; hidden folders stay shut.
        if (e.device != device_ || e.mountRoot || (isFolder && (e.attr & faHidden) != 0)) {
            listing.foldersPassedBy += isFolder ? 1 : 0;
            continue;
        }
        if (isFolder) {
            if (!path.empty() && isMountPoint(JoinPath(path, e.name), e)) {
                ++listing.foldersPassedBy;
                continue;
            }
            auto child = std::make_shared<Node>();
            child->name = e.name;
            child->parent = &node;
            child->depth = node.depth + 1;
            scratch.children.push_back(std::move(child));
            scratch.subfolders.push_back({scratch.names.size(), e.name.size()});
            scratch.names.append(e.name);
            continue;
        }
        if (listing.summary) {
            listing.summary->add(e);
            ++summed;
            continue;
        }
        if (!filter_(e))
            continue;
        scratch.files.push_back({{scratch.names.size(), e.name.size()},
                                 e.size,
                                 e.writeTime,
                                 e.accessTime,
                                 e.creationTime,
                                 e.attr,
                                 e.writeTimeNs,
                                 e.changeTime,
                                 e.inode,
                                 e.links});
        scratch.names.append(e.name);
    }
    if (dir.error() != 0)
        listing.missed.add({}, dir.error());
    listing.names = scratch.names;
    listing.subfolders.assign(scratch.subfolders.begin(), scratch.subfolders.end());
    listing.files.assign(scratch.files.begin(), scratch.files.end());
    node.children.assign(std::make_move_iterator(scratch.children.begin()),
                         std::make_move_iterator(scratch.children.end()));
    scratch.children.clear();
    // Kept open for the subfolders while few folders are: past that, they
    // are opened from a folder further up.
    if (!node.children.empty() && dir.opened()) {
        if (openFolders_.fetch_add(1, std::memory_order_relaxed) < kMaxOpenFolders) {
            node.unopened.store(node.children.size(), std::memory_order_relaxed);
            node.folder = dir.release();
        } else {
            openFolders_.fetch_sub(1, std::memory_order_relaxed);
        }
    }
    node.entries = 1 + listing.subfolders.size() + listing.files.size() + summed + listing.missed.named().size();
}

void FolderReader::finishRead(const NodePtr& node)
{
    if (node->openedLastOfParent) {
        node->parent->folder = FdHandle();
        openFolders_.fetch_sub(1, std::memory_order_relaxed);
    }
    // The subfolders take the folder's place in the walk's order: they come
    // after every folder before it and before every folder after it.
    for (const NodePtr& child : node->children)
        child->slot = unread_.insert(node->slot, child);
    unreadCount_ += node->children.size();
    unread_.erase(node->slot);
    node->state = Node::State::Read;
    readyEntries_ += node->entries;
    changed_.notify_all();
}

FolderReader::NodePtr FolderReader::advance()
{
    if (!started_) {
        started_ = true;
        folder_ = root_->name;
        path_.push_back({root_, 0, folder_.size()});
        return std::move(root_);
    }
    // The folder last handed out is read: its subfolders are known.
    while (!path_.empty()) {
        Cursor& top = path_.back();
        if (top.nextChild < top.node->children.size()) {
            NodePtr child = std::move(top.node->children[top.nextChild++]);
            folder_.resize(top.pathSize);
            if (folder_.empty() || folder_.back() != kPathDelim)
                folder_ += kPathDelim;
            folder_ += child->name;
            path_.push_back({child, 0, folder_.size()});
            return child;
        }
        path_.pop_back();
    }
    return nullptr;
}

void FolderReader::readHere(const NodePtr& node, std::unique_lock<std::mutex>& lock)
{
    if (node->state == Node::State::Unread) {
        node->state = Node::State::Reading;
        --unreadCount_;
    }
    ++readersBusy_; // so that no reader ends before its subfolders are known
    lock.unlock();
    read(*node, scanScratch_);
    lock.lock();
    --readersBusy_;
    finishRead(node);
}

FolderReader::NodePtr FolderReader::takeEarliest()
{
    // Only the few folders being read are passed over.
    auto at = unread_.begin();
    while ((*at)->state != Node::State::Unread)
        ++at;
    NodePtr node = *at;
    node->state = Node::State::Reading;
    --unreadCount_;
    return node;
}

FolderReader::NodePtr FolderReader::takeUnread()
{
    return unreadCount_ > 0 && readyEntries_ < readAhead_ ? takeEarliest() : nullptr;
}

bool FolderReader::next(Listing& out, const std::function<bool()>& keepWaiting)
{
    if (gaveUp_)
        return false;
    const NodePtr node = advance();
    if (!node)
        return false;
    std::unique_lock lock(mutex_);
    auto askAt = std::chrono::steady_clock::now() + kWaitStep;
    while (node->state != Node::State::Read) {
        bool ask = false;
        if (node->state == Node::State::Unread) {
            readHere(node, lock);
        } else if (const NodePtr other = takeUnread()) {
            // While a reader lists the folder the scan needs, the scan lists
            // the next one of the walk rather than sleep: a sleep and a wake
            // per folder cost more than many a listing.
            readHere(other, lock);
            ask = std::chrono::steady_clock::now() >= askAt;
        } else {
            ask = !changed_.wait_for(lock, kWaitStep, [&] { return node->state == Node::State::Read; });
        }
        if (!ask)
            continue;
        lock.unlock();
        const bool wait = keepWaiting();
        lock.lock();
        askAt = std::chrono::steady_clock::now() + kWaitStep;
        if (!wait) {
            gaveUp_ = true; // the walk's order is lost from here on
            stop();
            lock.unlock();
            changed_.notify_all();
            return false;
        }
    }
    out = std::move(node->listing);
    readyEntries_ -= node->entries;
    lock.unlock();
    changed_.notify_all();
    return true;
}
