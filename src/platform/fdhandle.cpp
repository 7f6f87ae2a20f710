/*
 * Closes the held descriptor on destruction and before a move brings in another; release gives it
 * up without closing it.
 */
#include "fdhandle.h"

#include <unistd.h>

FdHandle::~FdHandle()
{
    if (fd_ >= 0)
        close(fd_);
}

FdHandle& FdHandle::operator=(FdHandle&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = other.release();
    }
    return *this;
}

int FdHandle::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}
