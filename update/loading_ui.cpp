// The loading screen's state machine and bar.
#include "update/loading_ui.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/builtin_resources.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_sprite.h"

namespace quendra {
namespace {

// Lines split at LF. A final LF ends the last line rather than starting an empty one, and a CR
// left by CRLF files would otherwise show on screen.
std::vector<std::string> Lines(std::string_view path) {
    std::vector<std::string> out;
    auto text = BuiltinResources::Load(path);
    if (!text) {
        Log::Warning("loading screen text missing: " + std::string(path));
        return out;
    }
    size_t start = 0;
    // Start may equal the size after a final LF; the search then finds nothing and no line is
    // added. "a\n\nb\n" gives "a", "" and "b", so inner empty lines are kept.
    while (start <= text->size()) {
        size_t nl = text->find('\n', start);
        if (nl == std::string::npos) {
            if (start < text->size()) out.push_back(text->substr(start));
            break;
        }
        out.push_back(text->substr(start, nl - start));
        start = nl + 1;
    }
    for (auto& l : out)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    return out;
}

std::mt19937& Rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

template <class T>
GameObject* ObjectOf(const Ref<T>& r) {
    T* c = r.Get();
    return c ? c->gameObject() : nullptr;
}

void EnsureTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterLoadingComponents();
}

}  // namespace

void RegisterLoadingComponents() {
    RegisterUIComponents();
    ComponentRegistry::RegisterDescribed<LoadingUI>();
}

std::string LoadingUI::PercentText(float value) {
    // Rounded to a thousandth first: 0.03 added ten times is 0.30000001f, which is 30%, not 31%.
    double scaled = std::round(static_cast<double>(value) * 100.0 * 1000.0) / 1000.0;
    // Rounding up means early progress already shows: 0.001 scales to 0.1 and reads 1%. It also
    // means 0.995 reads 100% before the bar is full.
    return std::to_string(static_cast<int>(std::ceil(scaled))) + "%";
}

// An empty title results both from a stage without a line and from a line past the end of the
// loaded text, so a missing text resource leaves every title blank.
std::string LoadingUI::TitleFor(LoadingType type) const {
    int line = LoadingTitleLine(type);
    if (line < 0 || static_cast<size_t>(line) >= loadingString.size()) return {};
    return loadingString[static_cast<size_t>(line)];
}

// At most one screen is open. A call that finds one shows and resets it and adds a retain, but
// ignores its own onFinish and cancellation arguments; the values of the first call stay. The
// result is null when the template cannot be built or lacks the component.
LoadingUI* LoadingUI::Open(std::function<void(LoadingUI*)> onFinish, bool cancellation) {
    if (LoadingUI* ui = Instance()) {
        if (!ui->gameObject()->activeSelf()) ui->gameObject()->SetActive(true);
        ui->Reset();
        ui->retainCount += 1;
        return ui;
    }
    EnsureTypes();
    auto cams = GameObject::FindGameObjectsWithTag("GuiCamera");
    Transform* parent = cams.empty() ? nullptr : cams.front()->transform();
    GameObject* go = ObjectTemplate::InstantiateResource(kTemplate, parent);
    if (!go) return nullptr;  // the template loader logged why
    auto* ui = go->GetComponent<LoadingUI>();
    if (!ui) {
        Log::Error(std::string("the loading screen template has no LoadingUI: ") + kTemplate);
        World::Get().Destroy(go);
        return nullptr;
    }
    go->SetName("LoadingPanel");
    go->SetLayer(kUILayer);
    go->transform()->SetLocalScale(Vector3::one());
    go->transform()->SetLocalPosition(Vector3::zero());
    // Set before HideLoading below, which looks the screen up through Instance() and would
    // otherwise hide nothing.
    instance_ = ui;
    ui->OnFInish = std::move(onFinish);
    HideLoading();
    SetShown(ObjectOf(ui->TitleLabel), false);
    if (!cancellation) ui->HideTipLabel();
    // Awake sets retainCount to zero, so this must come after it has run, or the retain would be
    // wiped.
    ui->retainCount += 1;
    ui->mIsForce = false;
    ui->mCancellation = cancellation;
    return ui;
}

LoadingUI* LoadingUI::CreateLoadUI(std::function<void(LoadingUI*)> onFinish) { return Open(std::move(onFinish), false); }

LoadingUI* LoadingUI::CreateLoadUICancellation(std::function<void(LoadingUI*)> onFinish) {
    return Open(std::move(onFinish), true);
}

void LoadingUI::ResetVaule(LoadingType type) {
    LoadingUI* ui = Instance();
    if (!ui) {
        Log::Error("instance = null");
        return;
    }
    // Only a request: Update makes the switch once the current stage's bar has filled. A second
    // request before then replaces the first.
    ui->NextType = type;
}

void LoadingUI::UpdataVaule(float value) {
    if (LoadingUI* ui = Instance()) ui->SetValue(value);
}

void LoadingUI::CloseLoadingUI() {
    LoadingUI* ui = Instance();
    if (!ui) {
        Log::Error("loaingUI = null");
        return;
    }
    ui->release();
}

void LoadingUI::DestoryLoadingUI() {
    LoadingUI* ui = Instance();
    if (!ui) {
        Log::Error("loaingUI = null");
        return;
    }
    // Destroys the screen whatever retainCount says, unlike CloseLoadingUI, which goes through
    // release().
    World::Get().Destroy(ui->gameObject());
    instance_ = nullptr;
}

void LoadingUI::HideLoading() {
    if (LoadingUI* ui = Instance()) ui->SetBarShown(false);
}

void LoadingUI::ShowLoading() {
    if (LoadingUI* ui = Instance()) ui->SetBarShown(true);
}

void LoadingUI::SetBarShown(bool shown) {
    for (auto& s : Star) SetShown(s.Get(), shown);
    SetShown(ObjectOf(Slider), shown);
}

// Sets the target that the shown bar climbs towards in Update. Values above 1 are cut to 1, and a
// target below showValue does not move the bar back.
void LoadingUI::SetValue(float v) { resPross = std::min(v, 1.0f); }

// Clears the progress and texts but leaves MyType, NextType, isLoadOnceOver and retainCount alone,
// so reopening a screen restarts the bar within the same stage.
void LoadingUI::Reset() {
    showValue = 0;
    resPross = 0;
    if (UISlider* s = Slider.Get()) s->SetValue(0);
    if (UILabel* t = TitleLabel.Get()) t->SetText("");
    if (UILabel* v = LoadingValue.Get()) v->SetText("0%");
    if (UISprite* star = StarSprite.Get()) {
        star->gameObject()->SetActive(false);
        star->transform()->SetLocalPosition({kStarHiddenX, 0, 0});
    }
    curTime = 0;
    ShowRandomTip();
    SetShown(ObjectOf(InfoLabel), false);
}

void LoadingUI::HideTipLabel() { SetShown(ObjectOf(TipLable), false); }

void LoadingUI::ShowRandomTip() {
    UILabel* tip = TipLable.Get();
    // With no tips, size() - 1 below would wrap around to the largest size_t and the pick would
    // index outside the list.
    if (!tip || allString.empty()) return;
    std::uniform_int_distribution<size_t> pick(0, allString.size() - 1);
    tip->SetText(allString[pick(Rng())]);
}

void LoadingUI::Awake() {
    retainCount = 0;
    allString = Lines(kTipText);
    loadingString = Lines(kTitleText);
    Ref<LoadingUI> self(this);
    if (hooks_.onCreate) hooks_.onCreate(*this);
    // The creation hook may destroy the screen, so no member may be touched until the Ref has been
    // tested.
    if (!self) return;
    Reset();
    // No stage has run yet, so the first requested one can start without waiting for a full bar.
    isLoadOnceOver = true;
}

void LoadingUI::Start() {
    if (hooks_.onStart) hooks_.onStart(*this);
}

// The frame hook runs first, even in the stages that stop everything below it, so work pumped from
// the hook continues while the screen waits.
void LoadingUI::Update() {
    Ref<LoadingUI> self(this);
    if (hooks_.startOfFrame) {
        hooks_.startOfFrame(*this);
        if (!self || pendingDestroy()) return;
    }
    // In these two stages a new NextType is not picked up either, so ResetVaule alone does not
    // lead out of them.
    if (MyType == LoadingType::WaitNetWork || MyType == LoadingType::LoadingFinish) return;
    curTime += Time::deltaTime();
    if (curTime >= kTipSeconds) {
        curTime = 0;
        ShowRandomTip();
    }
    // In the forced-update box the tips keep changing, but the stage and bar stand still.
    if (mIsForce) return;
    if (isLoadOnceOver && NextType != MyType) {
        MyType = NextType;
        isLoadOnceOver = false;
        // This also zeroes resPross, so progress reported before the switch does not count for the
        // new stage. The title is set afterwards because Reset blanks it.
        Reset();
        if (UILabel* t = TitleLabel.Get()) t->SetText(TitleFor(MyType));
        return;
    }
    if (showValue < resPross) StepBar();
    if (hooks_.perType) hooks_.perType(*this);
}

// Moves one fixed step per frame, regardless of frame time. The bar may pass its target by less
// than a step: with steps of 0.03 and a target of 0.1 it stops at 0.12.
void LoadingUI::StepBar() {
    UISprite* star = StarSprite.Get();
    if (star) star->gameObject()->SetActive(true);
    showValue = std::min(showValue + kStep, 1.0f);
    if (star) {
        Vector3 p = star->transform()->localPosition();
        // The bar is centred on zero: 0 puts the star at minus half the width, 0.5 in the middle
        // and 1 at plus half.
        star->transform()->SetLocalPosition({showValue * kBarWidth - kBarWidth / 2, p.y, p.z});
    }
    if (UISlider* s = Slider.Get()) s->SetValue(showValue);
    if (UILabel* v = LoadingValue.Get()) v->SetText(PercentText(showValue));
    if (showValue >= 1) {
        if (star) star->gameObject()->SetActive(false);
        // A full bar is what lets Update leave the stage, so a stage whose target stays below 1
        // keeps a requested successor waiting.
        isLoadOnceOver = true;
    }
}

}  // namespace quendra
