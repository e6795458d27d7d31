// LoadingUI: the full-screen loading panel. One screen at a time; other subsystems set its next
// stage (ResetVaule) and its target progress (UpdataVaule); the bar glides towards the target by
// at most 0.03 a frame, never backwards, and a new stage shows only once the bar has reached 1
// (or a caller sets the stage-finished flag).
//
// The start-up sequence rides on the screen through LoadingUIHooks, installed in the shell context;
// state of its own can live in a component that its creation hook adds to the screen's object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/type_description.h"
#include "framework/shell_context.h"
#include "resources/progress_display.h"
#include "update/loading_type.h"

namespace quendra {

class LoadingUI;
class UILabel;
class UIPanel;
class UISlider;
class UISprite;
class UIWidget;

struct LoadingUIHooks {
    std::function<void(LoadingUI&)> onCreate;      // when a screen is created, before its first Reset
    std::function<void(LoadingUI&)> onStart;       // before the screen's first frame
    std::function<void(LoadingUI&)> startOfFrame;  // first thing in every frame
    std::function<void(LoadingUI&)> perType;       // after the bar step of every frame that gets there
};

class LoadingUI : public Component, public ProgressDisplay {
    QUENDRA_COMPONENT(LoadingUI)
public:
    static constexpr const char* kTemplate = "FristLoad/Prefabs/LoadingPanel";
    static constexpr const char* kTipText = "FristLoad/Other/LoadingTip";
    static constexpr const char* kTitleText = "FristLoad/Other/LoadingText";
    static constexpr float kStep = 0.03f;          // bar growth per frame
    static constexpr float kTipSeconds = 2.0f;     // a new tip this often
    static constexpr float kBarWidth = 850.0f;     // the star rides from -425 to 425
    static constexpr float kStarHiddenX = -525.0f;

    // Widgets from the template.
    Ref<UISlider> Slider;
    Ref<UILabel> LoadingValue;
    Ref<UILabel> TitleLabel;
    Ref<UILabel> InfoLabel;
    Ref<UISprite> StarSprite;
    Ref<UILabel> TipLable;
    std::vector<Ref<GameObject>> Star;
    // Widgets only the start-up sequence uses.
    Ref<GameObject> ForceUpdate;
    Ref<GameObject> ComBtn;
    Ref<GameObject> Tips;
    Ref<GameObject> tipsCanelBtn;
    Ref<GameObject> tipsComBtn;
    Ref<UIPanel> toumingPanel;
    Ref<UIWidget> notice;

    LoadingType MyType = LoadingType::None;
    LoadingType NextType = LoadingType::None;
    float showValue = 0;  // shown progress
    float resPross = 0;   // target progress
    std::vector<std::string> allString;      // tips
    std::vector<std::string> loadingString;  // stage titles
    float curTime = 0;
    bool isLoadOnceOver = true;
    bool mCancellation = false;
    bool mIsForce = false;
    float touming = 1;  // alpha of the fading stage (start-up sequence)
    Ref<GameObject> chuxiango;  // the logo effect shown (start-up sequence)
    std::function<void(LoadingUI*)> OnFInish;
    int retainCount = 0;

    // The one screen, or null.
    static LoadingUI* Instance() { return instance_.Get(); }

    static LoadingUI* CreateLoadUI(std::function<void(LoadingUI*)> onFinish);
    static LoadingUI* CreateLoadUICancellation(std::function<void(LoadingUI*)> onFinish);
    static void ResetVaule(LoadingType type);
    static void UpdataVaule(float value);
    static void SetOnInitLua(std::function<void()> onInitLua) { onInitLua_ = std::move(onInitLua); }
    static void CloseLoadingUI();
    static void DestoryLoadingUI();
    static void HideLoading();
    static void ShowLoading();

    // The script-start action; kept process-wide so it may be set before the screen exists.
    static std::function<void()>& OnInitLua() { return onInitLua_; }

    static void SetHooks(LoadingUIHooks hooks) { hooks_ = std::move(hooks); }
    static const LoadingUIHooks& hooks() { return hooks_; }

    void SetValue(float v) override;
    void Reset();
    void retain() { ++retainCount; }
    void release() { retainCount = retainCount > 0 ? retainCount - 1 : 0; }
    void HideTipLabel();
    // Shows a tip chosen uniformly from allString.
    void ShowRandomTip();
    // The title text of a stage (empty for stages without one).
    std::string TitleFor(LoadingType type) const;
    // The percentage text of a progress value: the smallest whole percent at or above it.
    static std::string PercentText(float value);

    bool LoadOnceOver() const { return isLoadOnceOver; }
    void SetLoadOnceOver(bool v) { isLoadOnceOver = v; }
    bool Cancellation() const { return mCancellation; }
    void SetCancellation(bool v) { mCancellation = v; }
    bool IsForce() const { return mIsForce; }
    void SetIsForce(bool v) { mIsForce = v; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static LoadingUI* Open(std::function<void(LoadingUI*)> onFinish, bool cancellation);
    void StepBar();
    void SetBarShown(bool shown);

    // The screen, the hooks and the script-start action, in the shell context.
    struct ScreenState {
        Ref<LoadingUI> instance;
        std::function<void()> onInitLua;
        LoadingUIHooks hooks;
    };
    static inline Ref<LoadingUI>& instance_ = ShellContext::State<ScreenState>().instance;
    static inline std::function<void()>& onInitLua_ = ShellContext::State<ScreenState>().onInitLua;
    static inline LoadingUIHooks& hooks_ = ShellContext::State<ScreenState>().hooks;
};

// The template names the screen's widgets; scripts also see the bar's state.
template <>
struct TypeDescription<LoadingUI> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("Slider", &LoadingUI::Slider);
        d.field("LoadingValue", &LoadingUI::LoadingValue);
        d.field("TitleLabel", &LoadingUI::TitleLabel);
        d.field("InfoLabel", &LoadingUI::InfoLabel);
        d.field("StarSprite", &LoadingUI::StarSprite);
        d.field("TipLable", &LoadingUI::TipLable);
        d.field("Star", &LoadingUI::Star);
        d.field("ForceUpdate", &LoadingUI::ForceUpdate);
        d.field("ComBtn", &LoadingUI::ComBtn);
        d.field("Tips", &LoadingUI::Tips);
        d.field("tipsCanelBtn", &LoadingUI::tipsCanelBtn);
        d.field("tipsComBtn", &LoadingUI::tipsComBtn);
        d.field("toumingPanel", &LoadingUI::toumingPanel);
        d.field("notice", &LoadingUI::notice);
        d.field("MyType", &LoadingUI::MyType, kScriptsOnly);
        d.field("NextType", &LoadingUI::NextType, kScriptsOnly);
        d.field("showValue", &LoadingUI::showValue, kScriptsOnly);
        d.field("resPross", &LoadingUI::resPross, kScriptsOnly);
        d.field("curTime", &LoadingUI::curTime, kScriptsOnly);
        d.field("retainCount", &LoadingUI::retainCount, kScriptsOnly);
        d.field("touming", &LoadingUI::touming, kScriptsOnly);
        d.field("chuxiango", &LoadingUI::chuxiango, kScriptsOnly);
        d.field("allString", &LoadingUI::allString, kScriptsOnly);
        d.field("loadingString", &LoadingUI::loadingString, kScriptsOnly);
        d.property("LoadOnceOver", &LoadingUI::LoadOnceOver, &LoadingUI::SetLoadOnceOver, kScriptsOnly);
        d.property("Cancellation", &LoadingUI::Cancellation, &LoadingUI::SetCancellation, kScriptsOnly);
        d.property("IsForce", &LoadingUI::IsForce, &LoadingUI::SetIsForce, kScriptsOnly);
    }
};

// Registers LoadingUI (and the toolkit's types its template uses) for templates.
void RegisterLoadingComponents();

}  // namespace quendra
