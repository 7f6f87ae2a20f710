#include "edgereader.h"

#include <cerrno>
#include <fcntl.h>
#include <liburing.h>

namespace {

// No O_CLOEXEC: files opened into the ring's table have no descriptor (and the
// system refuses the flag there).
constexpr int kOpenFlags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
// Each job opens its file, then reads its parts, linked so that a failed
// step cancels the rest; a job's file stays in its slot of the ring's file
// table until the next batch opens another file there.
constexpr size_t kStepsPerJob = EdgeReader::kSteps;
// User data of the cancel request sent on a stop.
constexpr __u64 kCancelTag = ~__u64{0};
constexpr long long kWaitNs = 10'000'000;

__u64 tag(size_t job, size_t step)
{
    return static_cast<__u64>(job) * kStepsPerJob + step;
}

} // namespace

struct EdgeReader::Ring {
    io_uring ring{};
};

EdgeReader::EdgeReader()
{
    auto ring = std::make_unique<Ring>();
    constexpr unsigned kEntries = 2 * kBatch * kStepsPerJob;
    // One thread submits and waits: the system then runs completions when
    // it is asked for them instead of interrupting the thread.
    if (io_uring_queue_init(kEntries, &ring->ring, IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN) != 0 &&
        io_uring_queue_init(kEntries, &ring->ring, 0) != 0)
        return;
    if (io_uring_register_files_sparse(&ring->ring, kBatch) != 0) {
        io_uring_queue_exit(&ring->ring);
        return;
    }
    ring_ = std::move(ring);
}

EdgeReader::~EdgeReader()
{
    if (ring_)
        io_uring_queue_exit(&ring_->ring);
}

// Queues the open and the reads of one job; returns how many requests.
size_t EdgeReader::queue(const Job& job, size_t slot, int openFlags)
{
    io_uring* ring = &ring_->ring;
    size_t last = 0;
    for (size_t p = 0; p < kParts; ++p)
        if (job.parts[p].length > 0)
            last = p + 1;
    io_uring_sqe* sqe = io_uring_get_sqe(ring);
    io_uring_prep_openat_direct(sqe, job.folderFd, job.name.c_str(), openFlags, 0, static_cast<unsigned>(slot));
    sqe->user_data = tag(slot, 0);
    sqe->flags |= IOSQE_IO_LINK;
    // A FIFO put in a listed file's place refuses advice (ESPIPE), which
    // cancels the reads: bytes in it are left for the one they were meant for.
    sqe = io_uring_get_sqe(ring);
    io_uring_prep_fadvise(sqe, static_cast<int>(slot), 0, 0, POSIX_FADV_NORMAL);
    sqe->user_data = tag(slot, 1);
    sqe->flags |= IOSQE_FIXED_FILE;
    if (last > 0)
        sqe->flags |= IOSQE_IO_LINK;
    size_t queued = 2;
    for (size_t p = 0; p < last; ++p) {
        const Part& part = job.parts[p];
        if (part.length == 0)
            continue;
        sqe = io_uring_get_sqe(ring);
        io_uring_prep_read(sqe, static_cast<int>(slot), part.buffer, static_cast<unsigned>(part.length),
                           static_cast<__u64>(part.offset));
        // Only what is in the page cache: a FIFO or a device, which could
        // wait for ever, and a file on a slow disk answer EAGAIN.
        sqe->rw_flags = RWF_NOWAIT;
        sqe->flags |= IOSQE_FIXED_FILE;
        if (p + 1 < last)
            sqe->flags |= IOSQE_IO_LINK;
        sqe->user_data = tag(slot, p + 2);
        ++queued;
    }
    return queued;
}

// Submits what is queued and waits for the answers to pending requests.
void EdgeReader::await(size_t pending, Results& results, const std::atomic<bool>& stop)
{
    io_uring* ring = &ring_->ring;
    bool cancelled = false;
    while (pending > 0) {
        io_uring_cqe* cqe = nullptr;
        __kernel_timespec wait{0, kWaitNs};
        const int got = io_uring_submit_and_wait_timeout(ring, &cqe, 1, &wait, nullptr);
        // Requests in flight write into the callers' buffers: only their
        // answers end the wait, unless the ring itself is broken.
        if (got < 0 && got != -ETIME && got != -EINTR && got != -EAGAIN && got != -EBUSY &&
            io_uring_wait_cqe(ring, &cqe) < 0)
            break;
        unsigned head = 0;
        unsigned seen = 0;
        io_uring_for_each_cqe(ring, head, cqe)
        {
            ++seen;
            if (cqe->user_data == kCancelTag)
                continue;
            const size_t job = static_cast<size_t>(cqe->user_data / kStepsPerJob);
            const size_t step = static_cast<size_t>(cqe->user_data % kStepsPerJob);
            results[job][step] = cqe->res;
            --pending;
        }
        io_uring_cq_advance(ring, seen);
        if (pending > 0 && !cancelled && stop) {
            io_uring_sqe* sqe = io_uring_get_sqe(ring);
            io_uring_prep_cancel64(sqe, 0, IORING_ASYNC_CANCEL_ANY);
            sqe->user_data = kCancelTag;
            cancelled = true;
        }
    }
}

void EdgeReader::readBatch(std::array<Job, kBatch>& jobs, size_t count, const std::atomic<bool>& stop)
{
    for (size_t j = 0; j < count; ++j)
        jobs[j].read = false;
    if (!ring_ || count == 0 || stop)
        return;
    Results results{};
    size_t pending = 0;
    for (size_t j = 0; j < count; ++j)
        pending += queue(jobs[j], j, kOpenFlags | O_NOATIME);
    await(pending, results, stop);
    // The access time is kept only for the owner: the others' files are
    // opened again without asking for it.
    pending = 0;
    for (size_t j = 0; j < count && !stop; ++j)
        if (results[j][0] == -EPERM)
            pending += queue(jobs[j], j, kOpenFlags);
    await(pending, results, stop);
    if (stop)
        return;
    for (size_t j = 0; j < count; ++j) {
        Job& job = jobs[j];
        bool whole = results[j][0] >= 0 && results[j][1] == 0;
        for (size_t p = 0; p < kParts && whole; ++p)
            whole = job.parts[p].length == 0 || results[j][p + 2] == static_cast<int>(job.parts[p].length);
        job.read = whole;
    }
}
