#pragma once

// Counts the instructions this thread retires in user space between start() and stop(),
// through the kernel's performance counters. Where the kernel does not allow that (a
// container, perf_event_paranoid above 2, no such counter) valid() is false and the
// figure is simply left out.
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

class InstructionCounter
{
public:
    InstructionCounter()
    {
        perf_event_attr attr;
        std::memset (&attr, 0, sizeof (attr));
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof (attr);
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd = static_cast<int> (syscall (SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }

    ~InstructionCounter()
    {
        if (fd >= 0)
            close (fd);
    }

    InstructionCounter (const InstructionCounter&) = delete;
    InstructionCounter& operator= (const InstructionCounter&) = delete;

    bool valid() const noexcept { return fd >= 0; }

    void start() noexcept
    {
        if (fd < 0)
            return;
        ioctl (fd, PERF_EVENT_IOC_RESET, 0);
        ioctl (fd, PERF_EVENT_IOC_ENABLE, 0);
    }

    // The count since start(), or 0 when it cannot be read.
    std::uint64_t stop() noexcept
    {
        if (fd < 0)
            return 0;
        ioctl (fd, PERF_EVENT_IOC_DISABLE, 0);
        std::uint64_t count = 0;
        if (read (fd, &count, sizeof (count)) != static_cast<ssize_t> (sizeof (count)))
            return 0;
        return count;
    }

private:
    int fd = -1;
};
