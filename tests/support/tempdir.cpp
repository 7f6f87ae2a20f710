/*
 * Makes a uniquely named folder under the system temporary folder for one test, and deletes it
 * with everything inside when the object goes. The helpers build paths under it by plain string
 * joining and create files and folders there. Files are written in binary and truncated, so a
 * second write replaces the bytes rather than adding to them.
 */
#include "support/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // mkdtemp rewrites the six trailing X's in place, so the template must be a writable buffer
    // that ends in exactly those six characters.
    std::string tmpl = (fs::temp_directory_path() / "kelvane-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Folders made read-only by a test must become writable again to be removed.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // Failures go into ec so the destructor does not throw; whatever cannot be removed stays
    // behind.
    fs::remove_all(path_, ec);
}

std::string TempDir::operator/(const std::string& relative) const
{
    return path_ + "/" + relative;
}

std::string TempDir::write(const std::string& relative, const std::string& bytes)
{
    const std::string p = *this / relative;
    // Missing parent folders are made first, so a path like "Desktop/a.txt" works in an empty
    // folder.
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    return p;
}

std::string TempDir::writeSized(const std::string& relative, std::int64_t size)
{
    return write(relative, std::string(static_cast<size_t>(size), 'x'));
}

std::string TempDir::mkdir(const std::string& relative)
{
    const std::string p = *this / relative;
    fs::create_directories(p);
    return p;
}

void TempDir::setTimes(const std::string& relative, std::int64_t mtime, std::int64_t atime)
{
    struct utimbuf times {};
    times.actime = static_cast<time_t>(atime);
    times.modtime = static_cast<time_t>(mtime);
    utime((*this / relative).c_str(), &times);
}
