// The wait for an unpacking run, with the loading screen's bar following it.
#include <algorithm>

#include "update/loading_ui.h"
#include "update/un_zip_manager.h"
#include "update/unpack_wait.h"

namespace quendra::UpdateSupport {

std::shared_ptr<UnzipWatch> StartUnzip(const std::vector<std::string>& names, double scale, double offset) {
    auto watch = std::make_shared<UnzipWatch>();
    watch->progress.store(-1);  // no report yet: the bar keeps its last target
    UnZipManager::UnZip(
        names, [watch, scale, offset](double p) { watch->progress.store(std::min(1.0, p * scale + offset)); },
        [watch] { watch->finished.store(true); },
        [watch](const std::vector<std::string>&) { watch->failed.store(true); });
    return watch;
}

RoutineOf<bool> Unpack(std::vector<std::string> names, double scale, double offset, LoadingUI* uiPtr) {
    Ref<LoadingUI> ui(uiPtr);
    auto run = StartUnzip(names, scale, offset);
    while (!run->finished && !run->failed) {
        if (double p = run->progress.load(); ui && p >= 0) ui->SetValue(static_cast<float>(p));
        co_await EndOfFrame{};
    }
    co_return run->finished.load();
}

}  // namespace quendra::UpdateSupport
