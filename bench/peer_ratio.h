// A benchmark program's main that, after the usual report, prints each pair's same-run ratio:
// our path's CPU time per iteration over its peer's (lower is better), with the goal.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quendra::bench {

struct PeerPair {
    std::string ours;
    std::string peer;
    double goal = 0;  // at most this many times the peer's time; 0: none set
};

class RatioReporter : public benchmark::BenchmarkReporter {
public:
    explicit RatioReporter(benchmark::BenchmarkReporter* display) : display_(display) {}
    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations == 0) continue;
            // With repetitions the median stands for the name; otherwise the single run does.
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") medians_[name] = r.GetAdjustedCPUTime();
            } else {
                runs_[name] = r.GetAdjustedCPUTime();
            }
        }
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }
    double Time(const std::string& name) const {
        if (auto it = medians_.find(name); it != medians_.end()) return it->second;
        if (auto it = runs_.find(name); it != runs_.end()) return it->second;
        return 0;
    }

private:
    benchmark::BenchmarkReporter* display_;
    std::map<std::string, double> runs_, medians_;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<PeerPair>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::unique_ptr<benchmark::BenchmarkReporter> display(benchmark::CreateDefaultDisplayReporter());
    RatioReporter reporter(display.get());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Only beside the console table: a JSON or CSV report stays parseable.
    if (dynamic_cast<benchmark::ConsoleReporter*>(display.get())) {
        for (const auto& p : pairs) {
            const double ours = reporter.Time(p.ours), peer = reporter.Time(p.peer);
            if (ours <= 0 || peer <= 0) continue;
            const double ratio = ours / peer;
            std::printf("ratio %s / %s: %.2fx the time", p.ours.c_str(), p.peer.c_str(), ratio);
            if (p.goal > 0) std::printf(" (goal <= %.2fx: %s)", p.goal, ratio <= p.goal ? "met" : "not met");
            std::printf("\n");
        }
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace quendra::bench
