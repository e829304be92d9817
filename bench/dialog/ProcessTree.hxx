#pragma once
// What a process and all its descendants use, as Linux's /proc tells it: CPU time, proportional set
// size, private memory and the peak resident set of each process.

#include <sys/types.h>

namespace wysiwyg_bench
{

struct TreeUsage
{
    int processes = 0;
    double cpuSeconds = 0; // user and system time of the live processes so far
    double pssMiB = 0;     // proportional set size: shared pages divided among their users
    double privateMiB = 0; // private dirty pages: written by this process alone (heaps, stacks, the
                           // engine's memory), which does not move with what other processes share
    double peakRssMiB = 0; // the sum of each process's own peak resident set (VmHWM)
};

// The process and its live descendants (the browser engine's zygote, renderers, GPU and utility
// processes) at this moment.
TreeUsage MeasureTree(pid_t root);

} // namespace wysiwyg_bench
