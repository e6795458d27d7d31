// What a failed install or update leaves the player with: the failure notification, settings
// that let the next attempt resume, and the loading screen's dialog to retry or quit.
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/settings.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_event_listener.h"
#include "update/game_manager.h"
#include "update/loading_ui.h"

namespace quendra {
namespace {

void Retry(GameManager* gm, LoadingUI* ui) {
    if (ui && ui->Tips) ui->Tips->SetActive(false);
    if (Settings::GetInt("ExtractResource") == 1)
        gm->StartCoroutine(gm->OnExtractResource(ui));
    else
        gm->StartCoroutine(gm->OnUpdateResource(ui));
}

// The server gets real time to come back, whatever the game clock does.
Routine RetryAfter(Ref<GameManager> self, Ref<LoadingUI> ui, double seconds) {
    co_await WaitSecondsRealtime{seconds};
    if (self) Retry(self.Get(), ui.Get());
}

}  // namespace

Routine GameManager::OnExtractResource(LoadingUI* ui) { return Guarded(ExtractResource(ui), ui); }
Routine GameManager::OnUpdateResource(LoadingUI* ui) { return Guarded(UpdateResource(ui), ui); }

Routine GameManager::Guarded(Routine routine, LoadingUI* uiPtr) {
    Ref<GameManager> self(this);
    Ref<LoadingUI> ui(uiPtr);
    // Files may have changed before it died: the next attempt resumes rather than trusts.
    return std::move(routine).OnFailure([self, ui](const std::string& why) {
        Log::Error("update: the pipeline stopped on an error: " + why);
        if (self) self->FailUpdate(ui.Get(), true);
    });
}

void GameManager::FailUpdate(LoadingUI* uiPtr, bool contentTouched) {
    OnUpdateFailed("");
    summary().failures += 1;
    // Before anything was written the update can start over from the version check; once files
    // may have changed, the flag stays so the next attempt (or the next start) finishes the job.
    Settings::SetInt("UpdateSubVersion", contentTouched ? Settings::GetInt("UpdateSubVersion") : 0);
    Settings::SetInt("UpdateResource", contentTouched ? 1 : 0);
    (void)Settings::Save();

    Ref<GameManager> self(this);
    Ref<LoadingUI> ui(uiPtr);
    if (autoRetries > 0) {
        --autoRetries;
        Log::Warning("update failed; retrying in 1 s (" + std::to_string(autoRetries) + " automatic retries left)");
        StartCoroutine(RetryAfter(self, ui, 1.0));
        return;
    }
    if (quitOnFailure) {
        Log::Error("update failed with no retry left; quitting");
        Application::Quit();
        return;
    }
    if (!ui || !ui->Tips) {
        Log::Error("update failed and the loading screen has no dialog to offer a retry");
        return;
    }
    ui->Tips->SetActive(true);
    if (GameObject* retry = ui->tipsComBtn.Get())
        UIEventListener::Get(retry)->onClick = [self, ui](GameObject*) {
            if (self) Retry(self.Get(), ui.Get());
        };
    if (GameObject* quit = ui->tipsCanelBtn.Get())
        UIEventListener::Get(quit)->onClick = [](GameObject*) { Application::Quit(); };
    Log::Warning("update failed: the loading screen offers retry and quit");
}

}  // namespace quendra
