// Where resource load progress goes.
#include "resources/progress_display.h"

#include <atomic>

namespace quendra {
namespace {
// Wiring set once by the shell, not state: a game reset keeps it.
std::atomic<ResourceProgress::Reporter> reporter{nullptr};
}  // namespace

void ResourceProgress::SetReporter(Reporter r) { reporter.store(r); }

void ResourceProgress::Report(float value) {
    if (Reporter r = reporter.load()) r(value);
}

}  // namespace quendra
