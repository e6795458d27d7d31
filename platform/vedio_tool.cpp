// Video playback through the engine's full-screen movie player.
#include "platform/vedio_tool.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/builtin_resources.h"
#include "engine/core/component_registry.h"
#include "engine/core/host_bridge.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/transform.h"
#include "engine/video/movie_player.h"
#include "framework/reset_steps.h"
#include "platform/vedie_enum.h"

namespace quendra::Vedio {
namespace {

// The package's video template, read on first use.
struct TemplateState {
    // Empty means not read yet, which differs from a template that was read and found unusable.
    std::optional<nlohmann::json> tmpl;
};

// The video template, read once a package; a package without one still gets a bare player object.
const nlohmann::json& VedioObj() {
    auto& tmpl = ShellContext::State<TemplateState>().tmpl;
    if (!tmpl) {
        auto bytes = BuiltinResources::Load(VedioTool::kTemplate);
        // Missing bytes give a null value and malformed text a discarded one; neither is an
        // object, so both lead to the bare player below.
        tmpl = bytes ? nlohmann::json::parse(*bytes, nullptr, false) : nlohmann::json();
        if (!tmpl->is_object()) {
            Log::Warning(std::string("the video template ") + VedioTool::kTemplate + " is missing: using a bare player");
            // The bare player uses the child name that GetPlayer searches for.
            tmpl = nlohmann::json{{"name", "VedioPrefab"}, {"children", {{{"name", VedioTool::kMovieChild}}}}};
        }
    }
    return *tmpl;
}

// Tells the host's video class what is playing: the mode during a video, -1 once it is over.
void SetHostType(int value) { HostBridge::Get().SetStaticInt(VedioTool::jc(), "type", value); }

}  // namespace

const char* VedioTool::jc() { return kVideoToolClass; }

// Finds the tagged camera, builds the player under it and returns the component that runs the
// playback. Camera and player object are kept and reused by later calls.
VedioTool* VedioTool::GetPlayer() {
    if (!VedioCamera) {
        auto cams = GameObject::FindGameObjectsWithTag(kCameraTag);
        if (!cams.empty()) VedioCamera = cams.front();
    }
    if (!curVedio) {
        // Without a tagged camera the player is still made, just with no parent.
        Transform* parent = VedioCamera ? VedioCamera->transform() : nullptr;
        GameObject* go = ObjectTemplate::Instantiate(VedioObj(), parent);
        if (!go) return nullptr;
        go->transform()->SetLocalPosition(Vector3{0, 0, 0});
        go->transform()->SetLocalScale(Vector3{1, 1, 1});
        curVedio = go;
    }
    GameObject* movie = curVedio.Get();
    // The component belongs on the movie child; if the template has no such child, the player
    // object itself carries it.
    if (Transform* child = movie->transform()->Find(kMovieChild)) movie = child->gameObject();
    auto* tool = movie->GetComponent<VedioTool>();
    return tool ? tool : movie->AddComponent<VedioTool>();
}

// Turns a video number into a file and mode: 5 gives "Vedio/OpenEyes.mp4" with mode 3, which hides
// the controls. Without a player object it returns and the callback is not called.
void VedioTool::PlayVedio(int _type, float _delayed, LuaFunction _func) {
    VedioTool* tool = GetPlayer();
    if (!tool) return;
    tool->delayed = _delayed;
    VedioEntry e = VedioFor(_type);
    tool->Play(e.path, e.mode, std::move(_func), nullptr);
}

// The same for a native callback; the empty LuaFunction makes PlayRoutine skip the script call.
void VedioTool::PlayVedio(int _type, float _delayed, std::function<void()> _func) {
    VedioTool* tool = GetPlayer();
    if (!tool) return;
    tool->delayed = _delayed;
    VedioEntry e = VedioFor(_type);
    tool->Play(e.path, e.mode, LuaFunction(), std::move(_func));
}

// Here type is the player mode itself, not a video number: "pv" with 2 plays "Vedio/pv.mp4" in
// mode 2.
void VedioTool::PlayVedioWithName(const std::string& _name, int type, LuaFunction _func) {
    VedioTool* tool = GetPlayer();
    if (!tool) return;
    tool->Play("Vedio/" + _name + ".mp4", type, std::move(_func), nullptr);
}

// Acts only on the return from a pause.
void VedioTool::OnAppPause(bool paused) {
    if (!paused) SetHostType(-1);
}

void VedioTool::Play(const std::string& path, int mode, LuaFunction script, std::function<void()> plain) {
    // Each play calls back only what it was given; the fields show the latest play.
    func = script;
    afunc = plain;
    StartCoroutine(PlayRoutine(path, mode, std::move(script), std::move(plain)));
}

// Starts the movie, waits for its end, runs the callbacks and then resets the host's type. The
// parameters are by value because they must last across the waits.
Routine VedioTool::PlayRoutine(std::string path, int mode, LuaFunction script, std::function<void()> plain) {
    auto control = mode == 3 ? FullScreenMovieControlMode::Hidden : FullScreenMovieControlMode::CancelOnInput;
    isRet = Handheld::PlayFullScreenMovie(path, Color::black(), control);
    // If the movie cannot start, the wait is skipped but the callbacks still run, so a caller
    // waiting for the end can go on.
    if (isRet) {
        SetHostType(mode);
        // The device's call returns when the video ends; the engine's returns at once.
        co_await WaitUntil{[] { return !MoviePlayer::isPlaying(); }};
    }
    // The callbacks come before the reset: during them, and for two more frames, the host still
    // has the mode of the video that was playing.
    if (!script.IsNull()) (void)script.Call();
    if (plain) plain();
    co_await EndOfFrame{};
    co_await EndOfFrame{};
    SetHostType(-1);
}

// Releases the callbacks of the latest play, which these fields would otherwise keep alive.
void VedioTool::OnDestroy() {
    func.Dispose();
    afunc = nullptr;
}

}  // namespace quendra::Vedio

namespace quendra {

// Makes the component known by type name and joins OnAppPause to the application's pause steps.
void RegisterVideoComponents() {
    ComponentRegistry::Register<Vedio::VedioTool>();
    ResetSteps::AddPause(10, "video player", &Vedio::VedioTool::OnAppPause);
}

}  // namespace quendra
