// The benchmark harness: runs a piece of work several times and prints one line per
// figure (name, median and minimum; the baseline and the ratio where one is measured in
// the same program).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace bench {

// Wall-clock seconds from the monotonic clock.
inline double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Figure {
  double median = 0;
  double min = 0;
};

// Median and minimum of the given samples (seconds, or any unit the caller chose).
inline Figure Summarise(std::vector<double> samples) {
  Figure f;
  if (samples.empty()) return f;
  std::sort(samples.begin(), samples.end());
  f.min = samples.front();
  const size_t n = samples.size();
  f.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  return f;
}

// The sample at the given fraction (0.99 for the 99th percentile).
inline double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  size_t i = size_t(fraction * double(samples.size() - 1) + 0.5);
  return samples[std::min(i, samples.size() - 1)];
}

// A quick run (TALO_BENCH_QUICK=1, as the tests run every benchmark to see that it runs
// to its end): each piece of work runs once, at the benchmark's smallest size. Its
// figures mean nothing.
inline bool Quick() {
  static const bool quick = [] {
    const char* value = std::getenv("TALO_BENCH_QUICK");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  return quick;
}

// How many times a figure's work runs: `runs`, once in a quick run.
inline int Runs(int runs) { return Quick() ? 1 : runs; }

// A size the benchmark measures: `full`, or `smallest` in a quick run.
inline int Size(int full, int smallest) { return Quick() ? smallest : full; }

// The sizes the benchmark measures: all of them, or only `smallest` in a quick run.
template <class T>
std::vector<T> Sizes(std::initializer_list<T> sizes, T smallest) {
  return Quick() ? std::vector<T>{smallest} : std::vector<T>(sizes);
}

// Work of the benchmark that went wrong: said on the error stream, and the program then
// ends with ExitStatus() 1, so that a quick run of it fails the tests.
inline int& Failures() {
  static int failures = 0;
  return failures;
}
inline void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  ++Failures();
}
inline int ExitStatus() { return Failures() > 0 ? 1 : 0; }

// Runs `work` once to warm up, then `runs` times, and returns its figure in seconds (in a
// quick run, once without the warm-up).
inline Figure Time(int runs, const std::function<void()>& work) {
  if (!Quick()) work();
  runs = Runs(runs);
  std::vector<double> samples;
  samples.reserve(size_t(runs));
  for (int i = 0; i < runs; ++i) {
    const double t0 = Now();
    work();
    samples.push_back(Now() - t0);
  }
  return Summarise(std::move(samples));
}

// Prints the figure in milliseconds: "name  median … ms  min … ms".
inline void Report(const std::string& name, Figure f) {
  std::printf("%-48s median %10.3f ms  min %10.3f ms\n", name.c_str(), f.median * 1e3,
              f.min * 1e3);
  std::fflush(stdout);
}

// Prints the figure beside its baseline and the ratio of the medians.
inline void Report(const std::string& name, Figure f, const std::string& baselineName,
                   Figure baseline) {
  std::printf("%-48s median %10.3f ms  min %10.3f ms  | %s median %10.3f ms  ratio %6.2f\n",
              name.c_str(), f.median * 1e3, f.min * 1e3, baselineName.c_str(),
              baseline.median * 1e3, baseline.median > 0 ? f.median / baseline.median : 0.0);
  std::fflush(stdout);
}

}  // namespace bench
