#include "platform/threadpriority.h"

#include <sys/resource.h>

void LowerThisThreadsPriority()
{
    // On Linux a nice value belongs to one thread: 0 names the calling one.
    constexpr int kBackground = 10;
    setpriority(PRIO_PROCESS, 0, kBackground);
}
