#include "support/deepchain.h"

#include "platform/fdhandle.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Where the chain is made: a memory file system when there is one, since
// removing 100,000 folders from a disk that discards each freed block takes
// minutes. A small one (containers often give /dev/shm 64 MiB) could not
// hold the chain, so it is used only with room to spare.
bool roomyMemoryFolder(const char* folder)
{
    struct statvfs vfs {};
    constexpr unsigned long long kBytes = 512ULL << 20;
    constexpr unsigned long long kInodes = 400'000;
    return access(folder, W_OK | X_OK) == 0 && statvfs(folder, &vfs) == 0 &&
           static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize >= kBytes &&
           (vfs.f_files == 0 || vfs.f_favail >= kInodes);
}

std::filesystem::path chainParent()
{
    if (!std::getenv("TMPDIR") && roomyMemoryFolder("/dev/shm"))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

} // namespace

const DeepChain& DeepChain::shared()
{
    static const DeepChain chain(kDepth);
    return chain;
}

DeepChain::DeepChain(std::size_t depth) : depth_(depth)
{
    std::string tmpl = (chainParent() / "kelvane-deep-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    FdHandle at(open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t level = 0; level < depth && at.valid(); ++level) {
        if (mkdirat(at.get(), kFolderName, 0700) != 0)
            throw std::runtime_error("mkdirat failed");
        at = FdHandle(openat(at.get(), kFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    const FdHandle file(openat(at.get(), kFileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file.valid() || write(file.get(), "bottom\n", kFileSize) != static_cast<ssize_t>(kFileSize))
        throw std::runtime_error("the chain could not be made");
}

DeepChain::~DeepChain()
{
    const pid_t child = fork();
    if (child == 0) {
        execlp("rm", "rm", "-rf", "--", root_.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
}

std::string DeepChain::bottom() const
{
    std::string path = root_;
    path.reserve(root_.size() + depth_ * 2);
    for (std::size_t level = 0; level < depth_; ++level)
        path.append(1, '/').append(kFolderName);
    return path;
}
