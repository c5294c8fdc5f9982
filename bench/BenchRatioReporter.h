#pragma once
// Console output of Google Benchmark, then every benchmark's time per
// iteration as a ratio to a baseline benchmark of the same run.

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

class BenchRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit BenchRatioReporter(std::string baseline) : baseline_(std::move(baseline)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto base = times_.find(baseline_);
        if (base == times_.end() || base->second <= 0) return;
        for (const auto& [name, time] : times_)
            if (name != baseline_) std::cout << name << " / " << baseline_ << " = " << time / base->second << "\n";
    }

private:
    std::string baseline_;
    std::map<std::string, double> times_;
};
