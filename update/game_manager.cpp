// Game manager: creation, the decision, the version check, download bookkeeping, script start.
#include "update/game_manager.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/atomic_file.h"
#include "engine/core/application.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "framework/app_const.h"
#include "framework/facade.h"
#include "framework/manager_list.h"
#include "framework/reset_steps.h"
#include "framework/util.h"
#include "net/common_use_config.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_manager.h"
#include "update/game_manager_hooks.h"
#include "update/loading_ui.h"
#include "update/thread_manager.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

// The error_code overload does not throw; a path that cannot be examined counts as absent.
bool Exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

GameManager::Summary& GameManager::summary() { return State().summary; }

// Unusable text counts as version 0, so a missing or damaged version.txt is older than any
// positive version.
int GameManager::ParseVersion(const std::string& text) { return TryParseVersion(text).value_or(0); }

// Accepts surrounding whitespace, one optional sign and then digits only: " 12\n" gives 12, while
// "1.2", "12a" and blank text give nothing. Callers that must tell a real 0 from bad text use this
// rather than ParseVersion.
std::optional<int> GameManager::TryParseVersion(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n\f\v");
    if (b == std::string::npos) return std::nullopt;
    size_t e = text.find_last_not_of(" \t\r\n\f\v");
    std::string t = text.substr(b, e - b + 1);
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    // A lone sign would pass the digit loop below, which would have nothing to look at.
    if (i == t.size()) return std::nullopt;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
    // Two overflow cases: 3000000000 fits a long long and is stopped by the range test, while a
    // number beyond 64 bits makes stoll throw.
    try {
        long long v = std::stoll(t);
        if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
        return static_cast<int>(v);
    } catch (...) {
        return std::nullopt;
    }
}

// The creation hooks run before Init, so at that point this manager has not yet asked for the
// loading screen.
void GameManager::Awake() {
    GameManagerHooks::RunCreation();
    Init();
}

void GameManager::Init() {
    // Connection and pool limits: our HTTP clients size their own pools; nothing to raise here.
    World::Get().DontDestroyOnLoad(gameObject());
    // Must precede CheckExtractResource, which registers the callback that moves the step to 1;
    // resetting it afterwards could lose that move.
    gameStartStep = 0;
    CheckExtractResource();
    Screen::SetSleepTimeout(-1);
    Application::SetTargetFrameRate(AppConst::GameFrameRate);
}

void GameManager::InitGui() {
    if (GameObject::Find("GUI")) return;
    // The rename is what lets the Find above recognise the object on a later call and keep a
    // second GUI from being made.
    if (GameObject* gui = ObjectTemplate::InstantiateResource("GUI")) gui->SetName("GUI");
}

// Registers the two entry points of the start: one runs when the loading screen exists and decides
// between extraction and update, the other when Lua is to be initialised. Both hold a Ref and do
// nothing if the manager is gone.
void GameManager::CheckExtractResource() {
    Ref<GameManager> self(this);
    LoadingUI::CreateLoadUI([self](LoadingUI* ui) {
        if (self) self->StartOnExtractResource(ui);
    });
    LoadingUI::SetOnInitLua([self] {
        if (self) self->InitLuaVirtualMachine();
    });
}

void GameManager::StartOnExtractResource(LoadingUI* ui) {
    // Copied ahead of the guard, so a manager that starts nothing still gets the address.
    updateUrl = CommonUseConfig::updateUrl;
    // The flag belongs to the class, not the object, so a second GameManager does not start
    // another extraction or update beside the first. The reset step in OpenGameManager clears it.
    if (startExtract) return;
    startExtract = true;
    const std::string data = Util::DataPath();
    const bool dataExists = Exists(data), res = Exists(data + "Resources/"), dat = Exists(data + "data/"),
               files = Exists(data + "files.txt"), version = Exists(data + "version.txt");
    // One missing piece is enough to rebuild the folder, and CheckVersion is not asked. The log
    // lines show which piece it was.
    if (!dataExists || !res || !dat || !files || !version) {
        Log::Info(std::string("StartOnExtractResource DataPath ") + TrueFalse(dataExists));
        Log::Info(std::string("StartOnExtractResource Resources ") + TrueFalse(res));
        Log::Info(std::string("StartOnExtractResource data ") + TrueFalse(dat));
        Log::Info(std::string("StartOnExtractResource files.txt ") + TrueFalse(files));
        Log::Info(std::string("StartOnExtractResource version.txt ") + TrueFalse(version));
        Log::Info("StartOnExtractResource !isExists");
        StartCoroutine(OnExtractResource(ui));
        return;
    }
    // True means the packaged content must be extracted, after which that routine starts the
    // update itself; false goes straight to the update.
    if (CheckVersion())
        StartCoroutine(OnExtractResource(ui));
    else
        StartCoroutine(OnUpdateResource(ui));
}

// Decides whether the data folder must be rebuilt, with the cheap tests first: an unfinished
// extraction, then a newer program, then a newer packaged version.txt. It also writes settings on
// the way, so it is not a pure query.
bool GameManager::CheckVersion() {
    Log::Info("CheckVersion start");
    // The flag is still 1 when an earlier extraction did not reach its end, so the folder may be
    // incomplete even though the expected files exist.
    if (Settings::GetInt("ExtractResource") == 1) {
        Log::Info("CheckVersion ExtractResource 1");
        return true;
    }
    if (!Settings::HasKey("AppVersion")) {
        Log::Info("CheckVersion not key AppVersion");
        // A missing key becomes 0, so the next test asks for extraction as long as
        // AppConst::Version is positive.
        Settings::SetInt("AppVersion", 0);
    }
    if (Settings::GetInt("AppVersion") < AppConst::Version) {
        Log::Info("CheckVersion gameVersion < AppConst.Version");
        Settings::SetInt("AppVersion", AppConst::Version);
        // AppVersion has just been raised and would no longer trigger this branch, so the flag
        // takes over the task of forcing the extraction until it has succeeded.
        Settings::SetInt("ExtractResource", 1);
        return true;
    }
    const std::string packaged = Util::AppContentPath() + "version.txt";
    std::string packagedText;
    if (Application::platform() == RuntimePlatform::Android) {
        // Inside the package: the web loader serves it; the main thread waits for it here.
        auto req = WebRequest::Get(packaged);
        // Each call waits up to a second and returns false while the request is still running. The
        // result is needed before this method can return, hence the loop.
        while (!req->WaitBlocking(std::chrono::milliseconds(1000))) {
        }
        packagedText = req->text();
    } else if (Exists(packaged)) {
        packagedText = ReadWholeFile(packaged);
    }
    int newVersion = ParseVersion(packagedText);
    Log::Info("path = " + packaged + "newVersion = " + std::to_string(newVersion));
    const std::string installed = Util::DataPath() + "version.txt";
    int oldVersion = ParseVersion(ReadWholeFile(installed));
    Log::Info("path = " + installed + "oldVersion = " + std::to_string(oldVersion));
    // Strictly greater: with 12 in the package, an installed 12 or a downloaded 15 keeps the data
    // folder, and only an older one such as 11 is rebuilt.
    if (newVersion > oldVersion) {
        Log::Info("CheckVersion start end true");
        return true;
    }
    Log::Info("CheckVersion start end false");
    return false;
}

// Reads the data folder rather than the package, so the code reflects what updates have installed.
// It is 0 when the file is missing or unreadable as a number.
void GameManager::InputVersionCode() {
    CommonUseConfig::VersionCode = ParseVersion(ReadWholeFile(Util::DataPath() + "version.txt"));
}

// Only queues the work and returns. The outcome reaches the book through Record, where IsDownOK
// and IsDownFailed look it up by exact path string.
void GameManager::BeginDownload(const std::string& url, const std::string& file, const std::string& md5) {
    auto* threads = AppFacade::Instance().GetManager<quendra::ThreadManager>("ThreadManager");
    if (!threads) {
        Log::Error("BeginDownload " + file + ": no ThreadManager");
        std::lock_guard lock(downloads_->lock);
        // Booked as a failure, so a caller polling this file gets an answer instead of waiting for
        // a download that was not queued.
        downloads_->failedFiles.push_back(file);
        return;
    }
    ThreadEvent ev;
    ev.Key = NotiConst::UPDATE_DOWNLOAD;
    ev.evParams = {std::any(url), std::any(file)};
    // The hash is an optional third parameter: the event carries two values without it and three
    // with it.
    if (!md5.empty()) ev.evParams.push_back(std::any(md5));
    // The callback captures the book and not the manager, so recording a result does not touch a
    // GameManager that may have been destroyed meanwhile.
    threads->AddEvent(std::move(ev), [book = downloads_](const NotiData& d) { Record(*book, d); });
}

void GameManager::Record(DownloadBook& book, const NotiData& data) {
    // The pointer form of any_cast gives null for another type instead of throwing, so an event
    // without a string path is ignored.
    const std::string* path = std::any_cast<std::string>(&data.evParam);
    if (!path) return;
    std::lock_guard lock(book.lock);
    if (data.evName == NotiConst::UPDATE_DOWNLOAD) {
        book.downloadFiles.push_back(*path);
        // The set repeats the list's content so that IsDownOK, which may be polled often, need not
        // scan the list.
        book.done.insert(*path);
    } else if (data.evName == ThreadManager::kUpdateDownloadFailed) {
        book.failedFiles.push_back(*path);
    }
}

void GameManager::OnThreadCompleted(const NotiData& data) { Record(*downloads_, data); }

bool GameManager::IsDownOK(const std::string& file) {
    std::lock_guard lock(downloads_->lock);
    return downloads_->done.count(file) > 0;
}

// An entry stays until ClearDownloads. A file that failed and then succeeded on a retry is
// therefore reported both as failed and as OK, unless the book was cleared in between.
bool GameManager::IsDownFailed(const std::string& file) {
    std::lock_guard lock(downloads_->lock);
    const auto& failed = downloads_->failedFiles;
    return std::find(failed.begin(), failed.end(), file) != failed.end();
}

// Empties all three under one lock, so no reader sees them half cleared. A download still running
// at this moment is recorded in the emptied book when it ends.
void GameManager::ClearDownloads() {
    std::lock_guard lock(downloads_->lock);
    downloads_->downloadFiles.clear();
    downloads_->done.clear();
    downloads_->failedFiles.clear();
}

void GameManager::OnUpdateFailed(const std::string& file) {
    facade().SendMessageCommand(NotiConst::UPDATE_MESSAGE, std::string("更新失败!>") + file);
}

// Only marks the step; LateUpdate carries the start on from 1.
void GameManager::InitLuaVirtualMachine() {
    (void)Util::CallMethod("Game", "OnInitOK");
    initialize = true;
    gameStartStep = 1;
}

void GameManager::LateUpdate() {
    GameManagerHooks::RunAfterUpdate();
    // Moving the step to 2 makes this a one-time action, where the hooks above run on each call.
    if (gameStartStep == 1) {
        LoadingUI::UpdataVaule(0.8f);
        gameStartStep = 2;
    }
}

void GameManager::OnDestroy() {
    if (Component* net = facade().GetManagerComponent("NetworkManager")) World::Get().Destroy(net);
    // Lua closes before the destroy hooks run, so those hooks must not call into scripts.
    if (auto* lua = facade().GetManager<quendra::LuaManager>("LuaScriptMgr")) lua->Close();
    GameManagerHooks::RunDestroy();
    Log::Info("~GameManager was destroyed");
}

void OpenGameManager() {
    ComponentRegistry::Register<GameManager>().base<Manager>();
    ManagerList::Provide<GameManager>("GameManager");
    // Without this the flag would survive a reset, and the next StartOnExtractResource would
    // return before starting either routine.
    ResetSteps::AddAfterRegistryReset(10, "game manager extraction flag", [] { GameManager::startExtract = false; });
}

}  // namespace quendra
