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

    std::string path;
    size_t nameAt = 0; // where the folder's own name begins in path
    // Place in the walk (see appendPlace): earlier places come first.
    std::string place;
    size_t depth = 0;
    // The folder this one was listed in. It outlives every subfolder not
    // read yet: the scan lets go of a folder only once it took all its
    // subfolders, each read.
    Node* parent = nullptr;
    // The folder itself, kept open while subfolders remain to be opened
    // from it (unopened counts them), so that opening each is one step
    // rather than a lookup of every folder from the root down.
    FdHandle folder;
    std::atomic<size_t> unopened{0};
    State state = State::Unread;
    Listing listing;
    size_t entries = 0; // read: the folder, its subfolders and its files
    std::vector<NodePtr> children;
};

namespace {

// Places in the walk as bytes: the index of each folder on the way down from
// the root among its parent's subfolders, each written so that byte order is
// number order and no number's bytes begin another's (1 byte below 128, 2
// below 16384, else 5). So a folder's place begins with its parent's, comes
// after it, and places compare in walk order as plain byte strings, which
// for most folders fit in a string without an allocation of their own.
void appendPlace(std::string& place, std::uint32_t index)
{
    if (index < 0x80) {
        place += static_cast<char>(index);
    } else if (index < 0x4000) {
        place += static_cast<char>(0x80 | (index >> 8));
        place += static_cast<char>(index & 0xFF);
    } else {
        place += static_cast<char>(0xC0);
        for (int shift = 24; shift >= 0; shift -= 8)
            place += static_cast<char>((index >> shift) & 0xFF);
    }
}

} // namespace

bool FolderReader::EarliestFirst::operator()(const NodePtr& a, const NodePtr& b) const
{
    return b->place < a->place; // priority_queue puts the "largest" on top
}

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
    root_->path = std::move(root);
    unread_.push(root_);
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
            return stopping_ || (unread_.empty() && readersBusy_ == 0) ||
                   (!unread_.empty() && readyEntries_ < readAhead_);
        });
        if (stopping_ || unread_.empty())
            return; // stopped, or every folder is read
        const NodePtr node = unread_.top();
        unread_.pop();
        if (node->state != Node::State::Unread)
            continue; // the scan took it itself
        node->state = Node::State::Reading;
        ++readersBusy_;
        lock.unlock();
        read(*node, scratch);
        lock.lock();
        --readersBusy_;
        finishRead(node);
    }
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
    const bool fromParent = parent && parent->folder.valid();
    // A subfolder is never opened through a symbolic link that took its
    // place after its folder was listed; the root may be a link.
    DirectoryReader dir(
        fromParent ? parent->folder.get() : AT_FDCWD, fromParent ? node.path.c_str() + node.nameAt : node.path.c_str(),
        parent ? DirectoryReader::Links::Refuse : DirectoryReader::Links::Follow, everyName(), listMask_);
    if (fromParent && parent->unopened.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        parent->folder = FdHandle();
        openFolders_.fetch_sub(1, std::memory_order_relaxed);
    }
    listing.opened = dir.opened();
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
            std::string path = JoinPath(node.path, e.name);
            if (isMountPoint(path, e)) {
                ++listing.foldersPassedBy;
                continue;
            }
            auto child = std::make_shared<Node>();
            child->nameAt = path.size() - e.name.size();
            child->path = std::move(path);
            child->parent = &node;
            child->depth = node.depth + 1;
            child->place.reserve(node.place.size() + 5);
            child->place = node.place;
            appendPlace(child->place, static_cast<std::uint32_t>(scratch.children.size()));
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
    listing.names = scratch.names;
    listing.subfolders.assign(scratch.subfolders.begin(), scratch.subfolders.end());
    listing.files.assign(scratch.files.begin(), scratch.files.end());
    node.children.assign(std::make_move_iterator(scratch.children.begin()),
                         std::make_move_iterator(scratch.children.end()));
    scratch.children.clear();
    // Kept open for the subfolders while few folders are: past that, they
    // are opened by their paths.
    if (!node.children.empty() && dir.opened()) {
        if (openFolders_.fetch_add(1, std::memory_order_relaxed) < kMaxOpenFolders) {
            node.unopened.store(node.children.size(), std::memory_order_relaxed);
            node.folder = dir.release();
        } else {
            openFolders_.fetch_sub(1, std::memory_order_relaxed);
        }
    }
    node.entries = 1 + listing.subfolders.size() + listing.files.size() + summed;
    listing.folder = std::move(node.path); // the path is not needed any more
}

void FolderReader::finishRead(const NodePtr& node)
{
    for (const NodePtr& child : node->children)
        unread_.push(child);
    node->state = Node::State::Read;
    readyEntries_ += node->entries;
    changed_.notify_all();
}

FolderReader::NodePtr FolderReader::advance()
{
    if (!started_) {
        started_ = true;
        path_.push_back({root_, 0});
        return std::move(root_);
    }
    // The folder last handed out is read: its subfolders are known.
    while (!path_.empty()) {
        Cursor& top = path_.back();
        if (top.nextChild < top.node->children.size()) {
            NodePtr child = std::move(top.node->children[top.nextChild++]);
            path_.push_back({child, 0});
            return child;
        }
        path_.pop_back();
    }
    return nullptr;
}

void FolderReader::readHere(const NodePtr& node, std::unique_lock<std::mutex>& lock)
{
    node->state = Node::State::Reading;
    ++readersBusy_; // so that no reader ends before its subfolders are known
    lock.unlock();
    read(*node, scanScratch_);
    lock.lock();
    --readersBusy_;
    finishRead(node);
}

FolderReader::NodePtr FolderReader::takeUnread()
{
    while (!unread_.empty() && readyEntries_ < readAhead_) {
        NodePtr node = unread_.top();
        unread_.pop();
        if (node->state == Node::State::Unread)
            return node;
    }
    return nullptr;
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
