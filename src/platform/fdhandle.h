/*
 * Owns one file descriptor and closes it when destroyed. A move passes ownership and leaves the
 * source at -1, and copying is refused.
 */
#pragma once
// An open file descriptor, closed with its scope.

class FdHandle {
public:
    explicit FdHandle(int fd = -1) : fd_(fd) {}
    ~FdHandle();
    FdHandle(FdHandle&& other) noexcept : fd_(other.release()) {}
    FdHandle& operator=(FdHandle&& other) noexcept;
    FdHandle(const FdHandle&) = delete;
    FdHandle& operator=(const FdHandle&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();

private:
    int fd_;
};
