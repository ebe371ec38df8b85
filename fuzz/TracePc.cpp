// Turns GCC's coverage instrumentation into the coverage libFuzzer reads.
//
// GCC's -fsanitize-coverage=trace-pc calls __sanitizer_cov_trace_pc() at the start of every
// basic block; libFuzzer (LLVM's, linked from libclang_rt.fuzzer_no_main) reads a table of
// 8-bit counters with a table of the program counters they stand for, which only clang's
// instrumentation fills (its own __sanitizer_cov_trace_pc only stops the program, so the
// build links a copy of its archive with that symbol weakened). Here every block's return
// address is given a counter of its own the first time it runs: an open-addressing table
// whose slot number is the counter's index and whose keys are the program-counter table
// libFuzzer is handed.
//
// This file is compiled without the sanitizers and without the instrumentation (it is the
// instrumentation's callee), only into the fuzzing build of fuzz_read_file.
#include <atomic>
#include <cstddef>
#include <cstdint>

extern "C" {
void __sanitizer_cov_8bit_counters_init(uint8_t* Start, uint8_t* Stop);
void __sanitizer_cov_pcs_init(const uintptr_t* Start, const uintptr_t* Stop);
}

namespace {

// Only the blocks a run reaches take a slot, a few ten thousand of the libraries' few
// hundred thousand. libFuzzer clears and reads every counter on every input, so the
// table's size costs time on each (a table of a million slots some 250 microseconds).
constexpr unsigned SlotBits = 17;
constexpr size_t Slots = size_t(1) << SlotBits;
// A block that finds no free slot within this many probes shares the slot it hashed to.
constexpr size_t MaxProbes = 64;

uint8_t Counters[Slots];
// libFuzzer's program-counter table: a (program counter, flags) pair per counter.
uintptr_t Pcs[2 * Slots];

__attribute__((constructor)) void RegisterTables()
{
    __sanitizer_cov_8bit_counters_init(Counters, Counters + Slots);
    __sanitizer_cov_pcs_init(Pcs, Pcs + 2 * Slots);
}

size_t SlotOf(uintptr_t Pc)
{
    const size_t home = size_t((uint64_t(Pc) * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits));
    size_t slot = home;
    for (size_t probe = 0; probe < MaxProbes; ++probe) {
        std::atomic_ref<uintptr_t> key(Pcs[2 * slot]);
        uintptr_t seen = key.load(std::memory_order_relaxed);
        if (seen == Pc)
            return slot;
        // Claimed atomically: the libraries run threads of their own.
        if (seen == 0 && (key.compare_exchange_strong(seen, Pc, std::memory_order_relaxed) || seen == Pc))
            return slot;
        slot = (slot + 1) & (Slots - 1);
    }
    return home;
}

}  // namespace

extern "C" {

void __sanitizer_cov_trace_pc()
{
    ++Counters[SlotOf(uintptr_t(__builtin_return_address(0)))];
}

// GCC's -fsanitize-coverage=trace-cmp also reports floating-point comparisons, which
// libFuzzer has no hooks for; the integer ones go to libFuzzer's own hooks.
void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}

}
