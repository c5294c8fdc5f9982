// Posting one million blocks to a serial dispatch queue and draining it,
// against a baseline measured in the same run: one thread draining a
// mutex-guarded deque of std::function.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "plat/DispatchQueue.h"

namespace {

constexpr int kBlocks = 1'000'000;

void BM_SerialQueuePostAndDrain(benchmark::State& state) {
    const int producers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto queue = plat::DispatchQueue::makeSerial("bench.serial");
        long counter = 0;  // touched only by the queue's blocks
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([&] {
                for (int i = 0; i < kBlocks / producers; ++i) queue->async([&counter] { ++counter; });
            });
        }
        for (auto& t : threads) t.join();
        queue->sync([] {});  // drained: runs after every block posted before it
        benchmark::DoNotOptimize(counter);
        if (counter != kBlocks / producers * producers) state.SkipWithError("blocks lost");
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_SerialQueuePostAndDrain)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the simplest serial executor, one consumer thread.
class DequeWorker {
public:
    DequeWorker() : thread_([this] { run(); }) {}
    ~DequeWorker() {
        post(nullptr);
        thread_.join();
    }
    void post(std::function<void()> block) {
        {
            std::lock_guard lock(mutex_);
            blocks_.push_back(std::move(block));
        }
        cv_.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> block;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [this] { return !blocks_.empty(); });
                block = std::move(blocks_.front());
                blocks_.pop_front();
            }
            if (!block) return;
            block();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> blocks_;
    std::thread thread_;
};

void BM_BaselineMutexDequeWorker(benchmark::State& state) {
    const int producers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        long counter = 0;
        {
            DequeWorker worker;
            std::vector<std::thread> threads;
            for (int p = 0; p < producers; ++p) {
                threads.emplace_back([&] {
                    for (int i = 0; i < kBlocks / producers; ++i) worker.post([&counter] { ++counter; });
                });
            }
            for (auto& t : threads) t.join();
        }  // drained when the worker has ended
        benchmark::DoNotOptimize(counter);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_BaselineMutexDequeWorker)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
