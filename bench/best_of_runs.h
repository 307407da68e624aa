#pragma once
// How the benchmarks take a timing that decides a budget: other work on the
// machine only ever slows a run down (it takes the processor, the caches and
// the memory's bandwidth), so the best of several runs is the figure closest
// to what the path costs on its own. A path within its budget shows it in
// the first few runs on a quiet machine; on a busy one it is given more runs,
// for up to a minute, to meet a quieter moment, and only a path that misses
// its budget in every one of them breaks it. The runs' processor time leaves
// out the time other programs held the processor.

#include <chrono>
#include <ctime>

namespace benchsupport {

inline constexpr std::chrono::seconds kMostRunTime{60};

// Calls run() at least `least` times, then on while met() does not hold,
// until kMostRunTime has passed since the first run began. Gives the number
// of runs made.
template <typename Run, typename Met>
int runUntilMet(int least, Run&& run, Met&& met)
{
    const auto until = std::chrono::steady_clock::now() + kMostRunTime;
    int runs = 0;
    do {
        run();
        ++runs;
    } while (runs < least || (!met() && std::chrono::steady_clock::now() < until));
    return runs;
}

inline double secondsOf(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Processor time of the calling thread.
inline double threadSeconds() { return secondsOf(CLOCK_THREAD_CPUTIME_ID); }
// Processor time of every thread of the program.
inline double processSeconds() { return secondsOf(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace benchsupport
