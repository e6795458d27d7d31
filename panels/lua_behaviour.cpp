// Panel life events and widget handlers.
#include "panels/lua_behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_slider.h"
#include "scripting/call_bridge.h"

namespace quendra {

// One registered widget handler, shared by the buttons map and the Handler in the listener's slot.
// Clearing live silences every copy of that Handler at once, even one that can no longer be
// reached through the slot.
struct LuaBehaviour::Registration {
    Kind kind;
    Ref<GameObject> go;
    LuaFunction func;
    EnButtonAudioType sound;
    EffectToOnClick clickType;
    bool live = true;
};

namespace {

// The handler put on a widget's listener. A named type, so the behaviour can tell its own handler
// from one set since (std::function::target), and it stays silent once its registration is gone.
struct Handler {
    std::shared_ptr<LuaBehaviour::Registration> reg;

    void operator()(GameObject*) const {
        auto r = reg;  // the script may remove this registration while it runs
        if (!r->live) return;
        if (r->kind == LuaBehaviour::Kind::Click) {
            // The guide state is read at the click, not at registration: while it is on, only Pass
            // gets through, and a refused click neither calls the script nor plays a sound.
            if (LuaBehaviour::stepGuidState && r->clickType != EffectToOnClick::Pass) {
                Log::Error(LuaBehaviour::kGuideRefusal);
                return;
            }
            (void)r->func.Call(r->go);
            // The sound follows the script call and plays even if the script removed this
            // registration, because r still holds it.
            if (r->sound != EnButtonAudioType::EnButtonNone)
                if (SoundMsg* s = SoundMsg::Instance()) s->PlayeButtonAudioEffect(r->sound);
            return;
        }
        (void)r->func.Call(r->go);
    }
    // The press form, with its extra argument, lets the same Handler type fill the onPress slot.
    // It does not look at the guide state.
    void operator()(GameObject*, bool pressed) const {
        auto r = reg;
        if (r->live) (void)r->func.Call(r->go, pressed);
    }
};

template <class Slot>
void SetSlot(Slot& slot, const std::shared_ptr<LuaBehaviour::Registration>& reg) {
    // Assignment replaces whatever handler the slot held before.
    slot = Handler{reg};
}

template <class Slot>
void ClearSlotIfOurs(Slot& slot, const std::shared_ptr<LuaBehaviour::Registration>& reg) {
    // target gives null for an empty slot or a callable of another type, and comparing reg spares
    // a Handler that belongs to another registration. Only the handler put there for this reg is
    // removed.
    if (const Handler* h = slot.template target<Handler>(); h && h->reg == reg) slot = nullptr;
}

}  // namespace

// The object's current name selects the script side of the call, so renaming the object between
// Awake and Start sends the two calls to different names.
void LuaBehaviour::Awake() { (void)Util::CallMethod(gameObject()->name(), "Awake", Ref<GameObject>(gameObject())); }

void LuaBehaviour::Start() { (void)Util::CallMethod(gameObject()->name(), "Start"); }

// Releases the script functions and silences the handlers, since listeners and sliders may still
// hold callbacks at this point.
void LuaBehaviour::OnDestroy() {
    ClearClick();
    ClearSliders();
}

void LuaBehaviour::OnInit(const std::string&, bool autoRelease) {
    isAutoRelease = autoRelease;
    Log::Warning("OnInit---->>>" + gameObject()->name());
}

bool LuaBehaviour::AddClick(GameObject* go, LuaFunction func, EnButtonAudioType type, EffectToOnClick clickType) {
    return Register(Kind::Click, go, std::move(func), type, clickType);
}

bool LuaBehaviour::AddClick(GameObject* go, LuaFunction func) {
    // Outside the guide None is stored, and a later click during the guide is refused just as with
    // Refuse, because the handler lets only Pass through.
    return AddClick(go, std::move(func), EnButtonAudioType::EnButtonXuan,
                    stepGuidState ? EffectToOnClick::Refuse : EffectToOnClick::None);
}

bool LuaBehaviour::AddClick(GameObject* go, LuaFunction func, int clickType) {
    // The script's number counts only if the guide is on at registration; otherwise None is stored
    // in its place.
    return AddClick(go, std::move(func), EnButtonAudioType::EnButtonXuan,
                    stepGuidState ? static_cast<EffectToOnClick>(clickType) : EffectToOnClick::None);
}

bool LuaBehaviour::AddPress(GameObject* go, LuaFunction func) {
    return Register(Kind::Press, go, std::move(func), EnButtonAudioType::EnButtonNone, EffectToOnClick::None);
}
bool LuaBehaviour::AddDragStart(GameObject* go, LuaFunction func) {
    return Register(Kind::DragStart, go, std::move(func), EnButtonAudioType::EnButtonNone, EffectToOnClick::None);
}
bool LuaBehaviour::AddDragEnd(GameObject* go, LuaFunction func) {
    return Register(Kind::DragEnd, go, std::move(func), EnButtonAudioType::EnButtonNone, EffectToOnClick::None);
}

// Common path of the click, press and drag registrations. False means only that the name is taken;
// a null object or function returns true with nothing attached.
bool LuaBehaviour::Register(Kind kind, GameObject* go, LuaFunction func, EnButtonAudioType sound,
                            EffectToOnClick clickType) {
    if (!go || func.IsNull()) return true;
    // The key is the object's name alone, whatever the kind: a widget with a click handler cannot
    // also get a press handler here, and two objects with the same name collide.
    if (buttons.contains(go->name())) return false;
    auto reg = std::make_shared<Registration>(Registration{kind, Ref<GameObject>(go), std::move(func), sound, clickType});
    buttons[go->name()] = reg;
    UIEventListener* l = UIEventListener::Get(go);
    switch (kind) {
        case Kind::Click: SetSlot(l->onClick, reg); break;
        case Kind::Press: SetSlot(l->onPress, reg); break;
        case Kind::DragStart: SetSlot(l->onDragStart, reg); break;
        case Kind::DragEnd: SetSlot(l->onDragEnd, reg); break;
    }
    return true;
}

void LuaBehaviour::Unhook(const std::shared_ptr<Registration>& reg) {
    // Set before anything is released, so a Handler still held elsewhere returns early and does
    // not call a disposed function.
    reg->live = false;
    // The function is released before the widget is looked up, so this also happens when the
    // object or its listener is already gone.
    if (!reg->func.IsNull()) reg->func.Dispose();
    GameObject* go = reg->go.Get();
    UIEventListener* l = go ? go->GetComponent<UIEventListener>() : nullptr;
    if (!l) return;
    switch (reg->kind) {
        case Kind::Click: ClearSlotIfOurs(l->onClick, reg); break;
        case Kind::Press: ClearSlotIfOurs(l->onPress, reg); break;
        case Kind::DragStart: ClearSlotIfOurs(l->onDragStart, reg); break;
        case Kind::DragEnd: ClearSlotIfOurs(l->onDragEnd, reg); break;
    }
}

void LuaBehaviour::RemoveClick(GameObject* go) {
    if (!go) return;
    auto it = buttons.find(go->name());
    if (it == buttons.end()) return;
    // The registration is moved out of the map first, so it outlives the erase and Unhook can
    // still use it. The argument supplies just the name; Unhook works on the object stored at
    // registration. Press and drag handlers are removed this way too.
    auto reg = std::move(it->second);
    buttons.erase(it);
    Unhook(reg);
}

void LuaBehaviour::ClearClick() {
    // Works on a local map, so buttons is already empty while the handlers are being unhooked.
    auto all = std::move(buttons);
    buttons.clear();
    for (auto& [name, reg] : all) Unhook(reg);
}

bool LuaBehaviour::AddSliderValueChange(GameObject* go, LuaFunction func) {
    if (!go || func.IsNull()) return true;
    UISlider* slider = go->GetComponent<UISlider>();
    if (!slider) return true;
    // Checked before anything is attached: a refused second registration leaves no delegate behind.
    if (SliderValueChangeMap.contains(go->name())) return false;
    // The delegate holds Refs and checks the behaviour when it fires, because the slider may
    // outlast this component.
    Ref<LuaBehaviour> self(this);
    Ref<GameObject> obj(go);
    // The delegate does not hold the script function: SliderValueChange looks it up by name on
    // each event. The returned id is kept so that RemoveSliderValueChange can detach this one
    // delegate.
    uint64_t id = slider->onChange.Add([self, obj] {
        if (LuaBehaviour* b = self.Get()) b->SliderValueChange(obj.Get());
    });
    SliderValueChangeMap[go->name()] = EventDelegateStruct{std::move(func), id};
    return true;
}

void LuaBehaviour::SliderValueChange(GameObject* obj) {
    if (!obj) return;
    auto it = SliderValueChangeMap.find(obj->name());
    if (it == SliderValueChangeMap.end()) return;
    // A local copy, because the script may remove this entry during the call and invalidate the
    // iterator.
    LuaFunction f = it->second.func;
    (void)f.Call(Ref<GameObject>(obj));
}

void LuaBehaviour::RemoveSliderValueChange(GameObject* go) {
    if (!go) return;
    auto it = SliderValueChangeMap.find(go->name());
    if (it == SliderValueChangeMap.end()) return;
    // Taken out of the map before the erase, since both the function and the delegate id are
    // needed afterwards.
    EventDelegateStruct entry = std::move(it->second);
    SliderValueChangeMap.erase(it);
    entry.func.Dispose();
    if (UISlider* slider = go->GetComponent<UISlider>()) slider->onChange.Remove(entry.evde);
}

void LuaBehaviour::ClearSliders() {
    // The delegates stay on the sliders, which go with the panel; they find this component gone.
    for (auto& [name, entry] : SliderValueChangeMap)
        if (!entry.func.IsNull()) entry.func.Dispose();
    // With the map empty, a slider that still fires finds no entry in SliderValueChange and
    // nothing is called.
    SliderValueChangeMap.clear();
}

// The callback keeps its own LuaFunction and is not recorded in buttons or SliderValueChangeMap,
// so ClearClick and ClearSliders do not affect it.
std::function<void()> LuaBehaviour::EventCallBack(LuaFunction func) {
    return [func] {
        if (!func.IsNull()) (void)func.Call();
    };
}

}  // namespace quendra
