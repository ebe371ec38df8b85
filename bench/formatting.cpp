// Number and date text: FormatFloat('#,##0.00') and FormatDateTime over 1,000,000 values,
// against snprintf/strftime doing comparable work.
#include <cstdio>
#include <ctime>

#include "bench/Bench.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"

// Times two pairs of formatting loops, each timed as five runs over N values, and reports every
// library call beside its C counterpart. The text lengths add up in sink, which decides the exit
// code, so the formatting has a visible result.
int main() {
  const int N = bench::Size(1000000, 1000);
  size_t sink = 0;

  auto ff = bench::Time(5, [&] {
    for (int i = 0; i < N; ++i) sink += FormatFloat("#,##0.00", i * 12.345 - 50000.0).size();
  });
  auto pf = bench::Time(5, [&] {
    char buf[64];
    for (int i = 0; i < N; ++i) sink += size_t(std::snprintf(buf, sizeof buf, "%.2f", i * 12.345 - 50000.0));
  });
  bench::Report("FormatFloat('#,##0.00') x1e6", ff, "snprintf(%.2f)", pf);

  const TDateTime start = EncodeDate(2024, 1, 1);
  auto fd = bench::Time(5, [&] {
    for (int i = 0; i < N; ++i)
      sink += FormatDateTime("yyyy-mm-dd hh:nn:ss", start + i * 0.0137).size();
  });
  auto sd = bench::Time(5, [&] {
    char buf[64];
    for (int i = 0; i < N; ++i) {
      // 1183 seconds is the 0.0137 day step of the loop above (0.0137 * 86400 = 1183.68) in whole
      // seconds, counted from the same 2024-01-01.
      time_t t = time_t(1704067200) + time_t(i) * 1183;
      tm parts{};
      gmtime_r(&t, &parts);
      sink += std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &parts);
    }
  });
  bench::Report("FormatDateTime('yyyy-mm-dd hh:nn:ss') x1e6", fd, "gmtime_r+strftime", sd);
  return sink == 0;
}
