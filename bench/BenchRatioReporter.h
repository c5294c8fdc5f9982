#pragma once
// Console output of Google Benchmark, then benchmark times per iteration as
// ratios to baseline benchmarks of the same run: every benchmark against one
// baseline, or each named benchmark against its own baseline.

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

class BenchRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit BenchRatioReporter(std::string baseline) : baseline_(std::move(baseline)) {}
    /// (benchmark, its baseline) pairs, printed in the order given.
    explicit BenchRatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, base] : pairs_) print(name, base);
        if (baseline_.empty()) return;
        const auto base = times_.find(baseline_);
        if (base == times_.end() || base->second <= 0) return;
        for (const auto& [name, time] : times_)
            if (name != baseline_) std::cout << name << " / " << baseline_ << " = " << time / base->second << "\n";
    }

private:
    void print(const std::string& name, const std::string& base) {
        const auto n = times_.find(name), b = times_.find(base);
        if (n == times_.end() || b == times_.end() || b->second <= 0) return;
        std::cout << name << " / " << base << " = " << n->second / b->second << "\n";
    }

    std::string baseline_;
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> times_;
};
