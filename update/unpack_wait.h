// The content update's wait for an unpacking run.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"

namespace quendra {
class LoadingUI;
}

namespace quendra::UpdateSupport {

// An unpacking run as the main thread sees it: the pool threads only store into these.
struct UnzipWatch {
    std::atomic<double> progress{-1};  // negative until the first report
    std::atomic<bool> finished{false};
    std::atomic<bool> failed{false};
};
// Starts UnZipManager on `names`; `scale`/`offset` map its progress onto the loading screen.
std::shared_ptr<UnzipWatch> StartUnzip(const std::vector<std::string>& names, double scale, double offset);

// Unpacks `names` while the loading screen's bar follows the run (`scale`/`offset` as above):
// true once every archive is in, false when one failed.
RoutineOf<bool> Unpack(std::vector<std::string> names, double scale, double offset, LoadingUI* ui);

}  // namespace quendra::UpdateSupport
