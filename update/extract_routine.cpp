// First-run extraction: rebuild the data folder from the packaged content, then the update.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/net/web_request.h"
#include "framework/app_const.h"
#include "framework/facade.h"
#include "framework/noti_const.h"
#include "framework/util.h"
#include "update/game_manager.h"
#include "update/loading_ui.h"
#include "update/safe_path.h"
#include "update/un_zip_manager.h"
#include "update/unpack_wait.h"
#include "update/update_support.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

void Notify(const std::string& text) { AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_MESSAGE, text); }

}  // namespace

// Copies one packaged file into the data folder: through the web loader on Android (the package
// is a ZIP), a plain copy elsewhere. False (logged) when the source cannot be read or the copy
// cannot be written.
RoutineOf<bool> CopyPackaged(std::string source, std::string target) {
    bool ok = false;
    std::error_code ec;
    // The old target goes first, so a failed copy cannot leave an earlier version that looks like
    // the new one. A target that does not exist is no error here.
    fs::remove(target, ec);
    if (Application::platform() == RuntimePlatform::Android) {
        auto req = WebRequest::Get(source);
        // Suspends the routine instead of blocking the thread, so frames go on while the package
        // is read.
        co_await WaitFor(req);
        if (req->ok()) {
            auto written = WriteFileAtomically(target, req->text());
            if (!written) Log::Error(written.error);
            ok = written.ok();
        }
        co_await NextFrame{};
    } else {
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
        // copy_file clears ec when it succeeds, so a leftover error from the remove above does not
        // count.
        ok = !ec;
    }
    if (!ok) Log::Error("cannot copy the packaged file " + source + " to " + target);
    co_return ok;
}

Routine GameManager::ExtractResource(LoadingUI* uiPtr) {
    Ref<LoadingUI> ui(uiPtr);
    // Raised and saved before anything is deleted. If the process ends midway, CheckVersion finds
    // the 1 at the next start and extracts again. It goes back to 0 only after everything is
    // unpacked.
    Settings::SetInt("ExtractResource", 1);
    (void)Settings::Save();
    LoadingUI::ResetVaule(LoadingType::FristOpen);
    if (ui) ui->isLoadOnceOver = true;
    co_await NextFrame{};

    const std::string dataPath = Util::DataPath();
    const std::string resPath = Util::AppContentPath();
    std::error_code ec;
    // The whole folder goes, including files that earlier updates put there; the update started at
    // the end has to fetch those again.
    if (fs::exists(dataPath, ec)) fs::remove_all(dataPath, ec);
    fs::create_directories(dataPath, ec);

    for (const std::string& name : AppConst::CopyFiles) {
        // Plain concatenation, so both folder paths must end with a separator.
        std::string source = resPath + name, target = dataPath + name;
        std::string message = "正在拷贝文件:>" + source + " to " + target;
        Log::Info(message);
        Notify(message);
        const bool copied = co_await CopyPackaged(source, target);
        if (!copied) {
            // Leaves with ExtractResource still 1, as do the other failure exits, so the next
            // start rebuilds the folder from scratch.
            FailUpdate(ui.Get(), true);
            co_return;
        }
        co_await EndOfFrame{};
    }
    fs::create_directories(dataPath + "data", ec);
    fs::create_directories(dataPath + "Resources", ec);

    // Archive names come from the package: one that would land outside the data folder is refused,
    // after the ones before it are copied.
    const auto list = UpdateSupport::ParseZipList(ReadWholeFile(dataPath + "zip.txt"), dataPath);
    std::vector<std::string> names;
    // The divisor for the progress below is the count of lines in the list, not of accepted names.
    const size_t count = list.lines;
    for (size_t i = 0; i < list.names.size(); ++i) {
        const std::string& line = list.names[i];
        // The result is dereferenced directly below, so ParseZipList may put into list.names only
        // what ResolveFile accepts for this folder.
        auto target = UpdateSupport::ResolveFile(dataPath, line);
        names.push_back(line);
        std::string source = resPath + line;
        Log::Info("正在copy文件:>" + source);
        // An archive name may contain folders, and the copy does not create them.
        fs::create_directories(fs::path(*target).parent_path(), ec);
        const bool copied = co_await CopyPackaged(source, *target);
        if (!copied) {
            FailUpdate(ui.Get(), true);
            co_return;
        }
        // Copying fills the first fifth of the bar: with 10 lines, index 5 gives 5 / 10 * 0.2 =
        // 0.1, and the last index gives 0.18.
        if (ui) ui->SetValue(std::min(1.0f, static_cast<float>(i) / static_cast<float>(count) * 0.2f));
        co_await EndOfFrame{};
    }
    // Tested before Unpack, so one refused name means that none of the copied archives is
    // unpacked.
    if (list.refused) {
        Log::Error("zip.txt names an archive outside the data folder: " + SafePath::Printable(*list.refused));
        FailUpdate(ui.Get(), true);
        co_return;
    }

    // Starts only when all archives are in place, and waits here, since the flags below may be
    // cleared only for a complete data folder.
    const bool unpacked = co_await UpdateSupport::Unpack(names, 0.8, 0.2, ui.Get());
    if (!unpacked) {
        FailUpdate(ui.Get(), true);
        co_return;
    }
    summary().extractedArchives += static_cast<int>(names.size());

    if (ui) ui->SetValue(1);
    Notify("解包完成!!!");
    co_await WaitSeconds{0.1};
    // Clearing the flag and recording AppVersion together make the first two tests in CheckVersion
    // pass at the next start, which leaves the decision to the version.txt comparison.
    Settings::SetInt("ExtractResource", 0);
    Settings::SetInt("UpdateResource", 0);
    Settings::SetInt("AppVersion", AppConst::Version);
    (void)Settings::Save();
    while (ui && !ui->isLoadOnceOver) co_await EndOfFrame{};
    // The wait above also ends when the screen is destroyed, so the update may be started with a
    // null screen.
    StartCoroutine(OnUpdateResource(ui.Get()));
}

}  // namespace quendra
