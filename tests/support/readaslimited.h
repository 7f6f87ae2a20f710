#pragma once
// While it lives, the calling thread (and every thread it starts) reads
// files as their permissions say, even as root: it gives up the powers to
// read and search past them, and takes them back at its end. Windows run
// their scans on this thread, so that a test of a window can show what a
// user sees of a folder that cannot be read. Outside root there is nothing
// to give up.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class ReadAsLimited {
public:
    ReadAsLimited()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct limited[2] = {saved_[0], saved_[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            limited[cap / 32].effective &= ~(1u << (cap % 32));
        changed_ = ::syscall(SYS_capset, &header_, limited) == 0;
    }
    ~ReadAsLimited()
    {
        if (changed_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    ReadAsLimited(const ReadAsLimited&) = delete;
    ReadAsLimited& operator=(const ReadAsLimited&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};
