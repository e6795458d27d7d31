// The content update: quick pack or file-by-file by MD5, then the content start.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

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
#include "update/update_support.h"

namespace quendra {
namespace fs = std::filesystem;
using namespace UpdateSupport;

namespace {

// Runs one content update as a coroutine: it decides whether anything is due, brings the data
// folder up to date from a quick pack of archives or file by file, and then starts the content.
// The settings carry the state from one run to the next: UpdateResource is saved as 1 before
// content is fetched and cleared at the end, so an interrupted run resumes without comparing
// versions. A failure exit calls FailUpdate and returns without starting the content. The loading
// screen is optional throughout, and the waits on its stages end at once when there is none.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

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
    // The error-code overloads keep a missing or unreadable folder from throwing. The first error
    // ends the walk, and files not reached by then stay.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (std::error_code kind; it->is_regular_file(kind) && it->path().extension() == ".part") {
            // A separate code, because the loop condition tests ec: a part file that cannot be
            // removed must not end the walk.
            std::error_code gone;
            fs::remove(it->path(), gone);
        }
}

// An error during the check reads as absent, because this overload of exists returns false then.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Replaced whole or not at all: a kill mid-write must not leave half a list.
bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error) {
    // Placed beside the target so that the rename stays within one file system.
    const std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test, so that a full disk shows up here and not in the destructor,
        // which reports nothing.
        out.flush();
        if (!out) {
            error = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        // This call overwrites ec, so the message has to be built before it.
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

struct Fetch {
    std::shared_ptr<WebRequest> req;
    bool failed() const { return !req->ok(); }
};

}  // namespace

// The raw pointer goes into a Ref at once, because the screen can disappear during a wait; after
// each co_await the Ref has to be tested again before use. The routine is run through Guarded,
// which turns an error that stops it into FailUpdate with the resume flag kept.
Routine GameManager::UpdateResource(LoadingUI* uiPtr) {
    Ref<LoadingUI> ui(uiPtr);
    // IsDownOK and IsDownFailed are asked by file path alone, and a retry asks about the same
    // paths, so results of an earlier attempt must not answer for this one.
    ClearDownloads();
    if (updateUrl.empty()) {
        // Nothing would ever start the scripts: a missing address is a failed fetch.
        Log::Error("update: the update information gave no update address");
        FailUpdate(ui.Get(), false);
        co_return;
    }
    LoadingUI::ResetVaule(LoadingType::Check);
    // While this stays set, StageBusy answers false whatever the stage.
    if (ui) ui->isLoadOnceOver = true;
    co_await NextFrame{};

    const std::string dataPath = Util::DataPath();
    // A copy, so a change to the member during a wait cannot mix two addresses in one run.
    const std::string url = updateUrl;
    // One stamp serves the whole run, so its requests all carry the same ?v= value.
    const std::string stamp = TimeStamp(std::time(nullptr));
    bool isUpdate = false;
    // How many versions the installed content is behind. At 0 no quick pack is looked for and the
    // update goes file by file.
    int subVersion = 0;
    std::string targetQuickPath;
    auto fetch = [](const std::string& address) { return WebRequest::Get(address); };
    auto done = [](const std::shared_ptr<WebRequest>& r) { return WaitFor(r); };

    // An earlier run was cut short. The versions are not compared again; the saved step and pack
    // name decide which way this run goes.
    if (Settings::GetInt("UpdateResource") == 1) {
        isUpdate = true;
        subVersion = Settings::GetInt("UpdateSubVersion");
        targetQuickPath = Settings::GetString("TargetQuickPath");
        RemovePartFiles(dataPath);
    } else if (!Exists(dataPath + "version.txt")) {
        // Nothing is installed yet, so there is no old version to build a pack name from;
        // subVersion stays 0 and leads to the full update.
        isUpdate = true;
    } else {
        auto req = fetch(url + "version.txt?v=" + stamp);
        co_await done(req);
        if (!req->ok()) {
            Log::Error("update: " + req->url() + " failed: " + req->error());
            FailUpdate(ui.Get(), false);
            co_return;
        }
        // A successful request can still bring something else than a version, such as an error
        // page, so the text has to parse before it is compared.
        auto published = TryParseVersion(req->text());
        if (!published) {
            Log::Error("update: " + req->url() + " is not a version number: \"" +
                       SafePath::Printable(req->text().substr(0, 64)) + "\"");
            FailUpdate(ui.Get(), false);
            co_return;
        }
        int newVersion = *published;
        int oldVersion = ParseVersion(ReadText(dataPath + "version.txt"));
        // Only a higher number counts. If the server publishes the same or a lower version, the
        // installed content is kept as current.
        if (newVersion > oldVersion) {
            isUpdate = true;
            // Published 7 over installed 4 gives the pack name 7_4 and a step of 3.
            targetQuickPath = std::to_string(newVersion) + "_" + std::to_string(oldVersion);
            subVersion = newVersion - oldVersion;
            // Stored together with the pack name, so that a resumed run asks for the same pack
            // without reading version.txt.
            Settings::SetInt("UpdateSubVersion", subVersion);
            Settings::SetString("TargetQuickPath", targetQuickPath);
        }
    }

    if (!isUpdate) {
        summary().current = true;
        // The wait below lasts until the screen leaves the Check stage or reports itself done.
        if (ui) ui->SetValue(1);
        while (StageBusy(ui, {LoadingType::Check})) co_await NextFrame{};
        Settings::SetInt("UpdateSubVersion", 0);
        Settings::SetInt("UpdateResource", 0);
        (void)Settings::Save();
        StartContent(ui.Get());
        co_return;
    }

    // Saved before the first change to content: if the process dies from here on, the next start
    // goes to the resume branch above.
    Settings::SetInt("UpdateResource", 1);
    (void)Settings::Save();
    bool isquickUpdate = false;
    if (subVersion >= 1) {
        auto req = fetch(url + "quickList.txt?v=" + stamp);
        co_await done(req);
        if (!req->ok()) {
            Log::Error("update: " + req->url() + " failed: " + req->error());
            FailUpdate(ui.Get(), false);
            co_return;
        }
        // The pack must match this exact step. If the list has no 7_4 for an update from 4 to 7,
        // the file-by-file path takes over.
        isquickUpdate = ListsQuickPack(req->text(), targetQuickPath);
    }

    if (isquickUpdate) {
        summary().quickUpdate = true;
        if (ui) ui->SetValue(1);
        while (StageBusy(ui, {LoadingType::Check})) co_await NextFrame{};
        LoadingUI::ResetVaule(LoadingType::QuickUpdata);
        // The pack name is also its folder on the server, so 7_4 has its list at 7_4/quick.txt.
        const std::string packUrl = url + targetQuickPath + "/";
        const std::string listUrl = packUrl + "quick.txt?v=" + stamp;
        Log::Warning("LoadUpdate---->>>" + listUrl);
        auto req = fetch(listUrl);
        co_await done(req);
        if (!req->ok()) {
            Log::Error("update: " + listUrl + " failed: " + req->error());
            FailUpdate(ui.Get(), false);
            co_return;
        }
        std::error_code ec;
        fs::create_directories(dataPath, ec);
        // The whole list is checked before the first download, so one bad name stops the pack with
        // no archive written.
        auto list = ParseQuickList(req->text(), dataPath);
        if (list.refused) {
            Log::Error("quick.txt names an archive outside the data folder: " + SafePath::Printable(*list.refused));
            FailUpdate(ui.Get(), false);
            co_return;
        }
        std::vector<std::string> names = std::move(list.names);
        ShowInfo(ui, true);
        const size_t n = names.size();
        std::string folder = dataPath.substr(0, dataPath.size() - 1);
        for (size_t i = 0; i < n; ++i) {
            auto helper = std::make_unique<DownLoadHelper>();
            // Dereferenced without a test because ParseQuickList keeps only names that Resolve
            // accepted under this same dataPath.
            auto target = fs::path(*SafePath::Resolve(dataPath, names[i]));
            fs::create_directories(target.parent_path(), ec);
            // A name may contain folders, so the helper gets the folder and the bare file name
            // separately.
            helper->AsyDownLoad(packUrl + names[i] + "?v=" + stamp, target.parent_path().string(),
                                target.filename().string());
            while (!helper->isFinish()) {
                if (helper->isFailed()) {
                    Log::Error("update: the quick pack archive " + names[i] + " failed to download");
                    FailUpdate(ui.Get(), true);
                    co_return;
                }
                // Downloading uses the lower half of the bar. With 4 archives and the second at
                // 0.5, this gives 2/4 * 0.25 = 0.125; the last one at 1 gives 0.5, where unpacking
                // begins.
                float p = std::min(1.0f, static_cast<float>(i + 1) / static_cast<float>(n) * (helper->GetProgress() * 0.5f));
                if (ui) ui->SetValue(p);
                char info[128];
                std::snprintf(info, sizeof info, "%zu/%zu (%.2fMB/%.2fMB)", i + 1, n, helper->GetDownLoadLengthM(),
                              helper->GetFileLengthM());
                ShowInfo(ui, true, info);
                co_await EndOfFrame{};
            }
            summary().downloadedFiles += 1;
            summary().downloadedBytes += helper->downLoadedBytes();
        }
        (void)folder;
        ShowInfo(ui, false);
        co_await EndOfFrame{};
        // Archives for the data folder's root carry the installed list and version: they unpack
        // only once every other archive is in. An unpack that fails or is cut short before then
        // leaves the old list, so no later update trusts digests the files do not have.
        std::vector<std::string> phases[2];
        // Index 1 takes the archives that unpack into the data folder's root, index 0 the others.
        // Within a phase the order of the list is kept.
        for (const auto& name : names)
            phases[UnZipManager::OutputFolderFor(name) == UnZipManager::UtilPath() ? 1 : 0].push_back(name);
        // Unpacking fills the upper half, shared out by archive count. With 3 archives in the
        // first phase and 1 in the second, the first covers 0.5 to 0.875 and the second 0.875 to
        // 1.
        double offset = 0.5;
        for (const auto& phase : phases) {
            // This also covers an empty quick.txt: n is 0 then, both phases are empty, and the
            // division by n is never reached.
            if (phase.empty()) continue;
            const double share = 0.5 * static_cast<double>(phase.size()) / static_cast<double>(n);
            auto run = StartUnzip(phase, share, offset);
            offset += share;
            // The callbacks only store into the watch, so the screen is updated from here. The
            // next phase starts only after this one has finished.
            while (!run->finished && !run->failed) {
                if (double p = run->progress.load(); ui && p >= 0) ui->SetValue(static_cast<float>(p));
                co_await EndOfFrame{};
            }
            if (!run->finished) {
                FailUpdate(ui.Get(), true);
                co_return;
            }
        }
        summary().extractedArchives += static_cast<int>(n);
        if (ui) ui->SetValue(1);
        while (StageBusy(ui, {LoadingType::QuickUpdata})) co_await NextFrame{};
    } else {
        summary().fullUpdate = true;
        const std::string listUrl = url + "files.txt?v=" + stamp;
        Log::Warning("LoadUpdate---->>>" + listUrl);
        auto req = fetch(listUrl);
        co_await done(req);
        if (!req->ok()) {
            Log::Error("update: " + listUrl + " failed: " + req->error());
            FailUpdate(ui.Get(), false);
            co_return;
        }
        const FileList published = ParseFileList(req->text());
        if (!published.error.empty()) {
            Log::Error("update: " + listUrl + " refused: " + published.error);
            FailUpdate(ui.Get(), false);
            co_return;
        }
        const std::vector<FileEntry>& lines = published.entries;
        std::error_code ec;
        fs::create_directories(dataPath, ec);
        const float total = static_cast<float>(std::max<size_t>(lines.size(), 1));
        struct Needed {
            std::string url, file, md5;
        };
        std::vector<Needed> canUpdates;
        // An entry whose path would leave the data folder is refused before anything is written.
        auto local = [&](const std::string& path) -> std::optional<std::string> {
            // The path is trimmed for the disk, while the request below uses it as published.
            auto resolved = SafePath::Resolve(dataPath, Trim(path));
            if (!resolved || Trim(path).empty()) {
                Log::Error("files.txt names a file outside the data folder: " + SafePath::Printable(path));
                return std::nullopt;
            }
            return resolved;
        };
        auto needed = [&](const std::string& file, const std::string& md5) {
            if (std::error_code e; !fs::exists(file, e)) return true;
            auto digest = Util::TryMd5File(file);
            if (!digest) return true;  // unreadable: fetched again, but it was never checked
            // Counts the files whose digest could be computed, whether or not it matches.
            summary().verifiedFiles += 1;
            // An exact comparison: ParseFileList has already lowered the published digest, so the
            // computed one has to be in lower case too.
            if (md5 != *digest) return true;
            summary().unchangedFiles += 1;
            return false;
        };
        const std::string installedPath = dataPath + "files.txt";
        const bool haveList = Exists(installedPath);
        const std::string installedText = haveList ? ReadText(installedPath) : std::string();
        // Points into published.entries, which must not grow or move while these pointers are in
        // use.
        std::vector<const FileEntry*> changed;
        // The installed list stands in for the files: an entry whose digest is the same in both
        // lists is passed over without hashing its file. New or differing entries go on to the MD5
        // check.
        if (haveList) {
            std::map<std::string, std::string> installed;
            std::istringstream in(installedText);
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                auto bar = line.find('|');
                // A damaged installed list only costs a check by MD5; it never stops the update.
                if (bar == std::string::npos) {
                    if (!line.empty()) Log::Warning("installed files.txt: a line without '|' is ignored");
                    continue;
                }
                auto rest = line.substr(bar + 1);
                // The digest ends at a second bar or at the end of the line, and a repeated path
                // keeps its last line. Keys stay untrimmed, like the published paths looked up
                // below.
                installed[line.substr(0, bar)] = rest.substr(0, rest.find('|'));
            }
            for (size_t i = 0; i < lines.size(); ++i) {
                // Comparing the lists takes the first fifth of the bar, and the MD5 check goes on
                // from 0.201. With 10 entries, i = 5 shows 0.1.
                if (ui) ui->SetValue(std::min(1.0f, static_cast<float>(i) * 0.2f / total));
                auto it = installed.find(lines[i].path);
                if (it == installed.end() || it->second != lines[i].digest) changed.push_back(&lines[i]);
            }
        } else {
            // With no installed list to compare, each entry goes to the MD5 check; a file already
            // on disk with the right digest is not fetched again.
            for (const auto& entry : lines) changed.push_back(&entry);
        }
        for (size_t j = 0; j < changed.size(); ++j) {
            const FileEntry& entry = *changed[j];
            if (ui)
                ui->SetValue(haveList ? std::min(1.0f, static_cast<float>(j) * 0.8f / total + 0.201f)
                                      : std::min(1.0f, static_cast<float>(j) / total));
            auto file = local(entry.path);
            if (!file) {
                FailUpdate(ui.Get(), false);
                co_return;
            }
            fs::create_directories(fs::path(*file).parent_path(), ec);
            // The slash is escaped too: a/b.txt is requested as a%2fb.txt.
            std::string fileUrl = url + EscapeUrl(entry.path) + "?v=" + stamp;
            if (needed(*file, entry.md5)) {
                // Only a run without an installed list removes the outdated file at this point;
                // with a list it is left in place here.
                if (!haveList) fs::remove(*file, ec);
                canUpdates.push_back({fileUrl, *file, entry.md5});
            }
            // One entry per frame, so hashing a long list does not freeze the screen.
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
                Log::Info(need.url);
                Notify("downloading>>" + need.url);
                // One file at a time: the next download begins only after IsDownOK answers for
                // this path, which keeps version.txt behind all the others.
                BeginDownload(need.url, need.file, need.md5);
                while (!IsDownOK(need.file)) {
                    if (IsDownFailed(need.file)) {
                        Log::Error("update: " + need.url + " failed to download");
                        FailUpdate(ui.Get(), true);
                        co_return;
                    }
                    // Counts finished files only: while the third of 8 is loading, k is 2 and the
                    // bar shows 0.25.
                    if (ui) ui->SetValue(std::min(1.0f, static_cast<float>(k) / static_cast<float>(count)));
                    ShowInfo(ui, true, std::to_string(k + 1) + "/" + std::to_string(count));
                    co_await EndOfFrame{};
                }
                summary().downloadedFiles += 1;
                summary().downloadedBytes += static_cast<long long>(fs::file_size(need.file, ec));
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
            std::string error;
            if (!WriteWhole(installedPath, published.normalised, error)) {
                Log::Error("update: " + error);
                // Reported as touched even if this run downloaded nothing: version.txt may already
                // be in place, and a fresh version check would then find the content current while
                // the list is still the old one.
                FailUpdate(ui.Get(), true);
                co_return;
            }
            co_await EndOfFrame{};
        }
    }

    // Cleared only once the content and its list are in place. A run that dies earlier leaves the
    // flag at 1 and is resumed.
    Settings::SetInt("UpdateSubVersion", 0);
    Settings::SetInt("UpdateResource", 0);
    (void)Settings::Save();
    while (StageBusy(ui, {LoadingType::Check, LoadingType::Updata})) co_await NextFrame{};
    StartContent(ui.Get());
}

}  // namespace quendra
