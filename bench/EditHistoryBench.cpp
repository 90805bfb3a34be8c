// The undo history's cost: one recorded edit (its snapshots taken and compared), one undo and redo, and the
// memory a full history of chained steps holds.
#include <benchmark/benchmark.h>

#include <set>

#include "controller/ConfigImage.h"
#include "core/StateReset.h"
#include "editors/EditHistory.h"

namespace {

void RecordEdit(benchmark::State& state) {
    core::ResetAllState();
    int slot = 0;
    for (auto _ : state) {
        // The edit captures slot by reference, so each one moves on to the next slot. The
        // remainders keep the slot index below kSlotCount and the colour below 18: a slot value of
        // 20 writes colour 2.
        editors::recordEdit("bench", [&] {
            SetSlotIconColour(slot % kSlotCount, static_cast<std::uint32_t>(slot % 18));
            ++slot;
        });
    }
    core::ResetAllState();
}
BENCHMARK(RecordEdit)->Unit(benchmark::kMicrosecond);

void UndoAndRedo(benchmark::State& state) {
    core::ResetAllState();
    // Gives the loop one step to work on. Each iteration undoes it and then redoes it, which
    // leaves the history ready for the next iteration.
    editors::recordEdit("bench", [] { SetSlotIconColour(0, 5); });
    for (auto _ : state) {
        benchmark::DoNotOptimize(editors::undoEdit());
        benchmark::DoNotOptimize(editors::redoEdit());
    }
    core::ResetAllState();
}
BENCHMARK(UndoAndRedo)->Unit(benchmark::kMicrosecond);

// Distinct snapshots a full history keeps: consecutive steps share the state between them.
void FullHistoryMemory(benchmark::State& state) {
    for (auto _ : state) {
        // The reset stands at the start of the iteration, not at its end, so that the last
        // iteration's history is still there to be counted after the loop.
        core::ResetAllState();
        for (std::size_t k = 0; k < editors::kEditHistoryDepth + 10; ++k) {
            editors::recordEdit("bench", [k] {
                SetSlotIconColour(static_cast<int>(k % kSlotCount), static_cast<std::uint32_t>(k % 18));
            });
        }
    }
    // Sets of addresses count a shared object once. Three steps hold six snapshot pointers, but
    // when each step's after is the next one's before, only four snapshots are kept. Picture
    // buffers are counted apart, because several snapshots can point to the same one.
    std::set<const editors::EditSnapshot*> kept;
    std::set<const editors::CustomPictureBuffer*> pictures;
    for (const editors::UndoableEdit& step : editors::editHistory.done) {
        for (const editors::EditSnapshot* snapshot : {step.before.get(), step.after.get()}) {
            kept.insert(snapshot);
            pictures.insert(snapshot->picture.buffer.get());
        }
    }
    state.counters["steps"] = static_cast<double>(editors::editHistory.done.size());
    state.counters["snapshots"] = static_cast<double>(kept.size());
    state.counters["bytes"] = static_cast<double>(kept.size() * sizeof(editors::EditSnapshot) +
                                                  pictures.size() * sizeof(editors::CustomPictureBuffer));
    core::ResetAllState();
}
BENCHMARK(FullHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
