// The content update: quick pack or file-by-file by MD5, then the content start.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/net/web_request.h"
#include "engine/ui/ui_label.h"
#include "framework/facade.h"
#include "framework/noti_const.h"
#include "framework/util.h"
#include "update/down_load_helper.h"
#include "update/game_manager.h"
#include "update/loading_ui.h"
#include "update/safe_path.h"
#include "update/un_zip_manager.h"
#include "update/unpack_wait.h"
#include "update/update_support.h"

namespace quendra {
namespace fs = std::filesystem;
using namespace UpdateSupport;

namespace {

void Notify(const std::string& text) { AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_MESSAGE, text); }

// True while the screen is still in one of the given stages and has not set isLoadOnceOver. A
// missing screen counts as idle; otherwise the loops that ask this once per frame would never end
// without one.
bool StageBusy(const Ref<LoadingUI>& ui, std::initializer_list<LoadingType> types) {
    if (!ui || ui->isLoadOnceOver) return false;
    return std::find(types.begin(), types.end(), ui->MyType) != types.end();
}

void ShowInfo(const Ref<LoadingUI>& ui, bool shown, const std::string& text = {}) {
    if (!ui || !ui->InfoLabel) return;
    ui->InfoLabel->gameObject()->SetActive(shown);
    if (shown) ui->InfoLabel->SetText(text);
}

// Part files left by a download that a kill cut short are never content.
void RemovePartFiles(const std::string& root) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (std::error_code kind; it->is_regular_file(kind) && it->path().extension() == kPartSuffix) {
            std::error_code gone;
            fs::remove(it->path(), gone);
        }
}

// An error during the check reads as absent, because this overload of exists returns false then.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// How a step of the update ended; a failure says whether content may have changed since.
enum class Step { Done, Failed, FailedAfterWrites };

// What the steps share: the manager that tracks downloads, the screen, and where things are.
struct Job {
    GameManager* gm;
    Ref<LoadingUI> ui;
    std::string url;    // the update address, ending in '/'
    std::string stamp;  // the "?v=" value of every request
    std::string dataPath;
    std::string quickPath;  // the quick pack's folder below `url`: "<new>_<old>"
};

// One text from the update server; nullopt, logged, when the request fails.
RoutineOf<std::optional<std::string>> FetchText(std::string address) {
    auto req = WebRequest::Get(address);
    co_await WaitFor(req);
    if (!req->ok()) {
        Log::Error("update: " + address + " failed: " + req->error());
        co_return std::nullopt;
    }
    co_return req->text();
}

// The downloaded files are on disk before anything vouching for them (the version, the list) is.
bool Synced(std::vector<std::string>& written) {
    auto synced = SyncFiles(written);
    written.clear();
    if (!synced) Log::Error("update: " + synced.error);
    return synced.ok();
}

// The quick pack: its archives downloaded, then unpacked.
RoutineOf<Step> QuickUpdate(const Job& job) {
    const Ref<LoadingUI>& ui = job.ui;
    GameManager::summary().quickUpdate = true;
    if (ui) ui->SetValue(1);
    while (StageBusy(ui, {LoadingType::Check})) co_await NextFrame{};
    LoadingUI::ResetVaule(LoadingType::QuickUpdata);
    const std::string packUrl = job.url + job.quickPath + "/";
    const std::string listUrl = packUrl + "quick.txt?v=" + job.stamp;
    Log::Warning("LoadUpdate---->>>" + listUrl);
    const auto text = co_await FetchText(listUrl);
    if (!text) co_return Step::Failed;
    std::error_code ec;
    fs::create_directories(job.dataPath, ec);
    auto list = ParseQuickList(*text, job.dataPath);
    if (list.refused) {
        Log::Error("quick.txt names an archive outside the data folder: " + SafePath::Printable(*list.refused));
        co_return Step::Failed;
    }
    const std::vector<std::string> names = std::move(list.names);
    ShowInfo(ui, true);
    const size_t n = names.size();
    for (size_t i = 0; i < n; ++i) {
        auto helper = std::make_unique<DownLoadHelper>();
        auto target = fs::path(*ResolveFile(job.dataPath, names[i]));
        fs::create_directories(target.parent_path(), ec);
        helper->AsyDownLoad(packUrl + names[i] + "?v=" + job.stamp, target.parent_path().string(),
                            target.filename().string());
        while (!helper->isFinish()) {
            if (helper->isFailed()) {
                Log::Error("update: the quick pack archive " + names[i] + " failed to download");
                co_return Step::FailedAfterWrites;
            }
            float p = std::min(1.0f, static_cast<float>(i + 1) / static_cast<float>(n) * (helper->GetProgress() * 0.5f));
            if (ui) ui->SetValue(p);
            char info[128];
            std::snprintf(info, sizeof info, "%zu/%zu (%.2fMB/%.2fMB)", i + 1, n, helper->GetDownLoadLengthM(),
                          helper->GetFileLengthM());
            ShowInfo(ui, true, info);
            co_await EndOfFrame{};
        }
        GameManager::summary().downloadedFiles += 1;
        GameManager::summary().downloadedBytes += helper->downLoadedBytes();
    }
    ShowInfo(ui, false);
    co_await EndOfFrame{};
    // Archives for the data folder's root carry the installed list and version: they unpack
    // only once every other archive is in. An unpack that fails or is cut short before then
    // leaves the old list, so no later update trusts digests the files do not have.
    std::vector<std::string> phases[2];
    for (const auto& name : names)
        phases[UnZipManager::OutputFolderFor(name) == UnZipManager::UtilPath() ? 1 : 0].push_back(name);
    double offset = 0.5;
    for (const auto& phase : phases) {
        if (phase.empty()) continue;
        const double share = 0.5 * static_cast<double>(phase.size()) / static_cast<double>(n);
        const bool unpacked = co_await Unpack(phase, share, offset, ui.Get());
        if (!unpacked) co_return Step::FailedAfterWrites;
        offset += share;
    }
    GameManager::summary().extractedArchives += static_cast<int>(n);
    if (ui) ui->SetValue(1);
    while (StageBusy(ui, {LoadingType::QuickUpdata})) co_await NextFrame{};
    co_return Step::Done;
}

// File by file: what the published list names with another digest than the installed list (or
// every file, without one) is checked by MD5 and fetched when it differs; then the list is
// installed.
RoutineOf<Step> FullUpdate(const Job& job) {
    const Ref<LoadingUI>& ui = job.ui;
    auto& summary = GameManager::summary();
    summary.fullUpdate = true;
    const std::string listUrl = job.url + "files.txt?v=" + job.stamp;
    Log::Warning("LoadUpdate---->>>" + listUrl);
    const auto text = co_await FetchText(listUrl);
    if (!text) co_return Step::Failed;
    const FileList published = ParseFileList(*text);
    if (!published.error.empty()) {
        Log::Error("update: " + listUrl + " refused: " + published.error);
        co_return Step::Failed;
    }
    const std::vector<FileEntry>& lines = published.entries;
    std::error_code ec;
    fs::create_directories(job.dataPath, ec);
    const float total = static_cast<float>(std::max<size_t>(lines.size(), 1));
    struct Needed {
        std::string url, file, md5;
    };
    std::vector<Needed> canUpdates;
    std::vector<std::string> written;  // downloaded, not yet synced
    auto needed = [&](const std::string& file, const std::string& md5) {
        if (std::error_code e; !fs::exists(file, e)) return true;
        auto digest = Util::TryMd5File(file);
        if (!digest) return true;  // unreadable: fetched again, but it was never checked
        summary.verifiedFiles += 1;
        if (md5 != *digest) return true;
        summary.unchangedFiles += 1;
        return false;
    };
    const std::string installedPath = job.dataPath + "files.txt";
    const bool haveList = Exists(installedPath);
    const std::string installedText = haveList ? ReadWholeFile(installedPath) : std::string();
    std::vector<const FileEntry*> changed;
    if (haveList) {
        const FileList installed = ParseFileList(installedText, ListSource::Installed);
        for (size_t i = 0; i < installed.withoutBar; ++i)
            Log::Warning("installed files.txt: a line without '|' is ignored");
        std::map<std::string, std::string> digests;
        for (const auto& e : installed.entries) digests[Trim(e.path)] = e.digest;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (ui) ui->SetValue(std::min(1.0f, static_cast<float>(i) * 0.2f / total));
            auto it = digests.find(Trim(lines[i].path));
            if (it == digests.end() || it->second != lines[i].digest) changed.push_back(&lines[i]);
        }
    } else {
        for (const auto& entry : lines) changed.push_back(&entry);
    }
    for (size_t j = 0; j < changed.size(); ++j) {
        const FileEntry& entry = *changed[j];
        if (ui)
            ui->SetValue(haveList ? std::min(1.0f, static_cast<float>(j) * 0.8f / total + 0.201f)
                                  : std::min(1.0f, static_cast<float>(j) / total));
        // An entry whose path would leave the data folder is refused before anything is written.
        auto file = ResolveFile(job.dataPath, Trim(entry.path));
        if (!file) {
            Log::Error("files.txt names a file outside the data folder: " + SafePath::Printable(entry.path));
            co_return Step::Failed;
        }
        fs::create_directories(fs::path(*file).parent_path(), ec);
        std::string fileUrl = job.url + EscapeUrl(entry.path) + "?v=" + job.stamp;
        if (needed(*file, entry.md5)) {
            if (!haveList) fs::remove(*file, ec);
            canUpdates.push_back({fileUrl, *file, entry.md5});
        }
        co_await EndOfFrame{};
    }
    if (ui) ui->SetValue(1);
    if (!canUpdates.empty()) {
        // The installed version advances only once every other file is in place, so a run cut
        // short can never look current.
        std::stable_partition(canUpdates.begin(), canUpdates.end(),
                              [&](const Needed& n) { return fs::path(n.file).filename() != "version.txt"; });
        while (StageBusy(ui, {LoadingType::Check})) co_await NextFrame{};
        LoadingUI::ResetVaule(LoadingType::Updata);
        co_await NextFrame{};
        ShowInfo(ui, true);
        const size_t count = canUpdates.size();
        for (size_t k = 0; k < count; ++k) {
            const Needed& need = canUpdates[k];
            // Downloads land without a sync each; the version moves only once they are all on disk.
            if (fs::path(need.file).filename() == "version.txt" && !Synced(written)) co_return Step::FailedAfterWrites;
            Log::Info(need.url);
            Notify("downloading>>" + need.url);
            job.gm->BeginDownload(need.url, need.file, need.md5);
            while (!job.gm->IsDownOK(need.file)) {
                if (job.gm->IsDownFailed(need.file)) {
                    Log::Error("update: " + need.url + " failed to download");
                    co_return Step::FailedAfterWrites;
                }
                if (ui) ui->SetValue(std::min(1.0f, static_cast<float>(k) / static_cast<float>(count)));
                ShowInfo(ui, true, std::to_string(k + 1) + "/" + std::to_string(count));
                co_await EndOfFrame{};
            }
            summary.downloadedFiles += 1;
            summary.downloadedBytes += static_cast<long long>(fs::file_size(need.file, ec));
            written.push_back(need.file);
        }
        ShowInfo(ui, false);
        co_await EndOfFrame{};
        Notify("更新完成!!");
        if (ui) ui->SetValue(1);
    }
    // Every listed file now matches the list. A run cut short after its last download comes
    // back with nothing to fetch, so the list is written whenever it differs, not only after
    // a download: stale digests would make a later update trust wrong content.
    if (installedText != published.normalised) {
        if (!Synced(written)) co_return Step::FailedAfterWrites;
        if (auto written = WriteFileAtomically(installedPath, published.normalised); !written) {
            Log::Error("update: " + written.error);
            co_return Step::FailedAfterWrites;
        }
        co_await EndOfFrame{};
    }
    co_return Step::Done;
}

}  // namespace

Routine GameManager::UpdateResource(LoadingUI* uiPtr) {
    Ref<LoadingUI> ui(uiPtr);
    ClearDownloads();
    if (updateUrl.empty()) {
        // Nothing would ever start the scripts: a missing address is a failed fetch.
        Log::Error("update: the update information gave no update address");
        FailUpdate(ui.Get(), false);
        co_return;
    }
    LoadingUI::ResetVaule(LoadingType::Check);
    if (ui) ui->isLoadOnceOver = true;
    co_await NextFrame{};

    Job job{this, ui, updateUrl, TimeStamp(std::time(nullptr)), Util::DataPath(), {}};
    bool isUpdate = false;
    int subVersion = 0;

    if (Settings::GetInt("UpdateResource") == 1) {
        isUpdate = true;
        subVersion = Settings::GetInt("UpdateSubVersion");
        job.quickPath = Settings::GetString("TargetQuickPath");
        RemovePartFiles(job.dataPath);
    } else if (!Exists(job.dataPath + "version.txt")) {
        isUpdate = true;
    } else {
        const std::string address = job.url + "version.txt?v=" + job.stamp;
        const auto text = co_await FetchText(address);
        if (!text) {
            FailUpdate(ui.Get(), false);
            co_return;
        }
        auto published = TryParseVersion(*text);
        if (!published) {
            Log::Error("update: " + address + " is not a version number: \"" +
                       SafePath::Printable(text->substr(0, 64)) + "\"");
            FailUpdate(ui.Get(), false);
            co_return;
        }
        int newVersion = *published;
        int oldVersion = ParseVersion(ReadWholeFile(job.dataPath + "version.txt"));
        if (newVersion > oldVersion) {
            isUpdate = true;
            job.quickPath = std::to_string(newVersion) + "_" + std::to_string(oldVersion);
            subVersion = newVersion - oldVersion;
            Settings::SetInt("UpdateSubVersion", subVersion);
            Settings::SetString("TargetQuickPath", job.quickPath);
        }
    }

    if (!isUpdate) {
        summary().current = true;
        if (ui) ui->SetValue(1);
        while (StageBusy(ui, {LoadingType::Check})) co_await NextFrame{};
        Settings::SetInt("UpdateSubVersion", 0);
        Settings::SetInt("UpdateResource", 0);
        (void)Settings::Save();
        StartContent(ui.Get());
        co_return;
    }

    Settings::SetInt("UpdateResource", 1);
    (void)Settings::Save();
    bool quick = false;
    if (subVersion >= 1) {
        const std::string address = job.url + "quickList.txt?v=" + job.stamp;
        const auto text = co_await FetchText(address);
        if (!text) {
            FailUpdate(ui.Get(), false);
            co_return;
        }
        quick = ListsQuickPack(*text, job.quickPath);
    }
    Step step = Step::Done;
    if (quick)
        step = co_await QuickUpdate(job);
    else
        step = co_await FullUpdate(job);
    if (step != Step::Done) {
        FailUpdate(ui.Get(), step == Step::FailedAfterWrites);
        co_return;
    }

    Settings::SetInt("UpdateSubVersion", 0);
    Settings::SetInt("UpdateResource", 0);
    (void)Settings::Save();
    while (StageBusy(ui, {LoadingType::Check, LoadingType::Updata})) co_await NextFrame{};
    StartContent(ui.Get());
}

}  // namespace quendra
