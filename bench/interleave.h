#pragma once
// Two runs measured in one loop, the order alternating each iteration so both see the same
// machine: the floor (or the smaller case) and the subject. The iteration's time is the subject's;
// the counters give both runs and the subject's ratio to the floor, as means and as medians (a
// shared machine's stray pause moves the mean, seldom the median).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// `advance` chooses, untimed, what both runs of the iteration work on; `prepare`, untimed, readies
// the subject's run alone, just before it; each run returns false when it fails, which ends the
// benchmark with the run's name.
template <class Advance, class Floor, class Subject, class Prepare>
void interleaved(benchmark::State& state, const std::string& floorName,
                 const std::string& subjectName, Advance advance, Floor floor, Subject subject,
                 Prepare prepare) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    double floorTotal = 0, subjectTotal = 0;
    std::vector<double> floorTimes, subjectTimes;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        advance();
        const bool floorFirst = iteration++ % 2 == 0;
        Clock::duration floorTime{}, subjectTime{};
        for (int turn = 0; turn < 2; ++turn) {
            const bool isFloor = (turn == 0) == floorFirst;
            if (!isFloor)
                prepare();
            const auto start = Clock::now();
            if (!(isFloor ? floor() : subject())) {
                state.SkipWithError(((isFloor ? floorName : subjectName) + " failed").c_str());
                return;
            }
            (isFloor ? floorTime : subjectTime) = Clock::now() - start;
        }
        floorTotal += seconds(floorTime);
        subjectTotal += seconds(subjectTime);
        floorTimes.push_back(seconds(floorTime));
        subjectTimes.push_back(seconds(subjectTime));
        state.SetIterationTime(seconds(subjectTime));
    }
    const auto n = static_cast<double>(iteration);
    state.counters[floorName + "_us"] = floorTotal / n * 1e6;
    state.counters[subjectName + "_us"] = subjectTotal / n * 1e6;
    state.counters[subjectName + "/" + floorName] = subjectTotal / floorTotal;
    auto median = [](std::vector<double>& times) {
        if (times.empty())
            return 0.0;
        const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
        std::nth_element(times.begin(), middle, times.end());
        return *middle;
    };
    const double floorMedian = median(floorTimes), subjectMedian = median(subjectTimes);
    state.counters[floorName + "_med_us"] = floorMedian * 1e6;
    state.counters[subjectName + "_med_us"] = subjectMedian * 1e6;
    state.counters[subjectName + "/" + floorName + "_med"] =
        floorMedian > 0 ? subjectMedian / floorMedian : 0;
}

template <class Advance, class Floor, class Subject>
void interleaved(benchmark::State& state, const std::string& floorName,
                 const std::string& subjectName, Advance advance, Floor floor, Subject subject) {
    interleaved(state, floorName, subjectName, advance, floor, subject, [] {});
}

} // namespace bench
