// Where resource load progress goes.
#include "resources/progress_display.h"

#include <atomic>

#include "framework/shell_context.h"

namespace quendra {
namespace {
// Set by the shell at every set-up; a game reset keeps it, the shell context's reset clears it.
struct ReporterState {
    std::atomic<ResourceProgress::Reporter> reporter{nullptr};
    void Reset() { reporter.store(nullptr); }
};
std::atomic<ResourceProgress::Reporter>& Slot() { return ShellContext::State<ReporterState>().reporter; }
}  // namespace

void ResourceProgress::SetReporter(Reporter r) { Slot().store(r); }

void ResourceProgress::Report(float value) {
    if (Reporter r = Slot().load()) r(value);
}

}  // namespace quendra
