// GameManager: owns the content pipeline — the loading screen, the decision between first-run
// extraction and the content update, the routines that do them, and the start of the scripts.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/base.h"
#include "framework/noti_const.h"
#include "framework/shell_context.h"

namespace quendra {

class LoadingUI;

class GameManager : public Manager {
    QUENDRA_COMPONENT(GameManager)
public:
    // What the pipeline did, for the player's summary. Nothing is checked by digest after it is
    // downloaded or unpacked: a quick update (pack archives) checks nothing by MD5.
    struct Summary {
        int extractedArchives = 0;  // archives unpacked: the package's at first run, a quick pack's
        int downloadedFiles = 0;    // files a full update fetched, or a quick pack's archives
        // Full update: installed files whose MD5 was compared with the published list, whether
        // they matched or not; of those, unchangedFiles matched and were kept without a download.
        int verifiedFiles = 0;
        int unchangedFiles = 0;
        long long downloadedBytes = 0;
        bool quickUpdate = false;
        bool fullUpdate = false;
        bool current = false;
        int failures = 0;
    };
    // The process-wide part of the pipeline, back to these defaults with the shell context.
    struct PipelineState {
        bool initialize = false;
        bool startExtract = false;
        int autoRetries = 0;
        bool quitOnFailure = false;
        Summary summary;
    };
    static PipelineState& State() { return ShellContext::State<PipelineState>(); }

    static inline bool& initialize = State().initialize;
    static inline bool& startExtract = State().startExtract;
    int gameStartStep = 0;
    std::string updateUrl;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Init();
    void InitGui();
    void CheckExtractResource();
    void StartOnExtractResource(LoadingUI* ui);
    [[nodiscard]] bool CheckVersion();
    void InputVersionCode();
    // A non-empty `md5` is checked against the received bytes before they replace `file`.
    void BeginDownload(const std::string& url, const std::string& file, const std::string& md5 = {});
    void OnThreadCompleted(const NotiData& data);  // any thread
    bool IsDownOK(const std::string& file);
    // Set when the download thread reports that a file of ours failed (full update).
    bool IsDownFailed(const std::string& file);
    void ClearDownloads();
    void OnUpdateFailed(const std::string& file);
    void InitLuaVirtualMachine();
    // The content start: the Lua state, the boot scripts, the wait indicator, the main scene.
    void OnResourceInited(LoadingUI* loadingUI);

    // The two routines (extraction, then the update; or the update alone).
    // An exception out of either ends the job as a failed update (report, retry or quit).
    Routine OnExtractResource(LoadingUI* ui);
    Routine OnUpdateResource(LoadingUI* ui);

    // How a failed update offers a retry: retries the player makes without asking (--auto-retry).
    static inline int& autoRetries = State().autoRetries;
    // Unattended runs: quit once a failure has no retry left instead of waiting at the dialog.
    static inline bool& quitOnFailure = State().quitOnFailure;

    static Summary& summary();

    // A version file's number: a decimal integer with optional white space; anything else is 0.
    static int ParseVersion(const std::string& text);
    // The same, but nullopt for anything that is not such a number.
    static std::optional<int> TryParseVersion(const std::string& text);

private:
    // A failed step: the notification, the settings, and the retry/quit dialog (or an automatic retry).
    void FailUpdate(LoadingUI* ui, bool contentTouched);
    Routine ExtractResource(LoadingUI* ui);
    Routine UpdateResource(LoadingUI* ui);
    // Ends `routine` as a failed update when it dies with an exception.
    Routine Guarded(Routine routine, LoadingUI* ui);
    // Resource manager init, then the content start.
    void StartContent(LoadingUI* ui);
    // Written from the download thread, which may report while this component goes: the
    // listener holds the book, never the manager.
    struct DownloadBook;
    static void Record(DownloadBook& book, const NotiData& data);
    struct DownloadBook {
        std::mutex lock;
        std::vector<std::string> downloadFiles;  // in the order they finished
        std::unordered_set<std::string> done;    // the same paths, for the per-frame check
        std::vector<std::string> failedFiles;
    };
    std::shared_ptr<DownloadBook> downloads_ = std::make_shared<DownloadBook>();
};

// Provides the "GameManager" slot and registers the component types of the pipeline.
void OpenGameManager();

}  // namespace quendra
