// The screenshot-and-share routine and the SDK's answers.
#include "platform/share_manager.h"

#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/ui_camera.h"
#include "scripting/call_bridge.h"

namespace quendra {

// Once OnDestroy has cleared the reference, the next call makes a fresh object.
ShareManager* ShareManager::Instance() {
    if (!singleton) singleton = Ref<ShareManager>(GameObject::Create("ShareManager")->AddComponent<ShareManager>());
    return singleton.Get();
}

std::string ShareManager::PicturePath() {
    return (std::filesystem::path(Application::persistentDataPath()) / kPicture).string();
}

// The interface camera: the camera on the object the panels live under (the "GuiCamera" one).
Camera* ShareManager::InterfaceCamera() {
    UICamera* ui = UICamera::FindGuiCamera();
    return ui ? ui->gameObject()->GetComponent<Camera>() : nullptr;
}

// May run twice, first through Begin and again on the component's first frame; each step only sets
// its value anew, so the repeat does no harm. The share handler is a static function, so the SDK
// holds no pointer to this component.
void ShareManager::Start() {
    gameObject()->SetName("ShareObj");
    ssdk = &ShareSDK::Get();
    picPath = PicturePath();
    m_camera = Ref<Camera>(InterfaceCamera());
    ssdk->SetShareHandler(&ShareManager::OnShareResult);
}

// Clears the reference only if it names this instance, so destroying another one does not lose the
// current instance.
void ShareManager::OnDestroy() {
    if (singleton.Get() == this) singleton = {};
}

void ShareManager::Begin() {
    // Called from a script before this component's first frame: take what Start takes now.
    if (!ssdk) Start();
}

// The three share calls differ only in the platform they pass on; the work is in
// ScreenshotAndShare, which runs across several frames after this returns.
void ShareManager::ShareWXFriends(LuaFunction func) {
    Begin();
    Log::Info("wx....1");
    StartCoroutine(ScreenshotAndShare(SharePlatform::WeChat, std::move(func)));
}

void ShareManager::ShareWXMoments(LuaFunction func) {
    Begin();
    Log::Info("wx....2");
    StartCoroutine(ScreenshotAndShare(SharePlatform::WeChatMoments, std::move(func)));
}

void ShareManager::ShareSinaWeibo(LuaFunction func) {
    Begin();
    Log::Info("sina....1");
    StartCoroutine(ScreenshotAndShare(SharePlatform::SinaWeibo, std::move(func)));
}

// Points the interface camera at an off-screen target for a frame, reads the pixels back, writes
// the JPEG and hands its path to the SDK. The parameters are taken by value because the routine
// outlives its caller. The script function at the end marks a started share; the outcome comes
// separately through OnShareResult.
Routine ShareManager::ScreenshotAndShare(SharePlatform platform, LuaFunction func) {
    co_await EndOfFrame{};
    // The size is read once, so the target, the texture and the read rectangle agree even if the
    // screen changes during the waits.
    const int width = Screen::width(), height = Screen::height();
    picPath = PicturePath();
    Log::Info("新分享截图：" + picPath);
    co_await EndOfFrame{};

    Camera* camera = m_camera.Get();
    if (!camera) {
        // Nothing would draw into the target: a share of an empty picture is no share.
        Log::Error("ShareManager: no interface camera to capture; the share is dropped");
        // The script function is released without being called, since no share was started.
        func.Dispose();
        co_return;
    }
    auto target = std::make_shared<RenderTexture>(width, height, 0);
    camera->targetTexture = target;
    // The camera needs this frame to draw into the target; reading sooner would find no picture
    // there.
    co_await EndOfFrame{};

    {
        RenderTexture::active = target;
        Texture2D shot("Screenshot", width, height);
        shot.format = TextureFormat::RGB24;
        (void)shot.ReadPixels({0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
        shot.Apply();
        // The camera may have gone during the wait, so the reference is asked again. Detaching the
        // target lets the camera draw to the screen again.
        if (Camera* c = m_camera.Get()) c->targetTexture = nullptr;
        RenderTexture::active = nullptr;
        auto jpeg = shot.EncodeToJPG();
        // A failed encoding is turned into a write result with an error, so both kinds of failure
        // reach the same log line.
        FileWriteResult written = jpeg ? WriteFileAtomically(picPath, *jpeg) : FileWriteResult{"nothing to encode"};
        if (!written) Log::Error("ShareManager: cannot write " + picPath + ": " + written.error);
    }
    target.reset();
    co_await EndOfFrame{};

    Log::Info("开始分享？");
    ShareContent content;
    content.title = "Title";
    content.imagePath = picPath;
    content.contentType = 2;
    if (ssdk) ssdk->ShowShare(platform, content);
    co_await EndOfFrame{};

    Log::Info("分享后的回调");
    if (func) (void)func.Call();
    func.Dispose();
}

// The scripts learn only how a share ended; the request id, platform and result fields are not
// passed on. The names are lookup keys and must match the script functions letter for letter.
void ShareManager::OnShareResult(int, ResponseState state, SharePlatform, const std::map<std::string, std::string>&) {
    const char* name = state == ResponseState::Success ? "OnShareSuccess"
                       : state == ResponseState::Fail  ? "OnShareFailed"
                       : state == ResponseState::Cancel ? "OnShareCancle"
                                                        : nullptr;
    if (name) (void)Util::CallMethod("SDKInterface", name);
}

void RegisterShareComponents() { ComponentRegistry::Register<ShareManager>(); }

}  // namespace quendra
