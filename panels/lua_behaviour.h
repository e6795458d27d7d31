// LuaBehaviour: ties one UI panel to its script module, the global table named like the panel's
// object (BagPanel). The module receives the panel's "Awake" and "Start"; the panel's script
// registers handlers for its widgets' clicks, presses, drags and slider changes, whose references
// this component holds and releases with the panel. While the new-player guide runs, clicks go
// through only on buttons registered as passable. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "audio/sound_msg.h"
#include "engine/lua/lua_value.h"
#include "framework/base.h"
#include "framework/shell_context.h"

namespace quendra {

class GameObject;

// How a click behaves while the guide runs.
enum class EffectToOnClick { None = 1, Pass = 2, Refuse = 3 };

struct EventDelegateStruct {
    LuaFunction func;
    uint64_t evde = 0;  // the delegate's id in the slider's change list
};

class LuaBehaviour : public Base {
    QUENDRA_COMPONENT(LuaBehaviour)
public:
    static constexpr const char* kGuideRefusal = "还在新手引导中 不让通过";

    struct GuideState {
        bool stepGuidState = false;
    };
    // The new-player guide is running; the game reset clears it.
    static inline bool& stepGuidState = ShellContext::State<GuideState>().stepGuidState;

    enum class Kind { Click, Press, DragStart, DragEnd };

    bool isAutoRelease = false;
    std::string data;

    void OnInit(const std::string& resName, bool isAutoRelease);

    // Registrations: false when the widget's name already has a handler of any of the four kinds
    // (the script sees an error; the first registration stays). An absent widget or function is
    // ignored (true).
    [[nodiscard]] bool AddClick(GameObject* go, LuaFunction func, EnButtonAudioType type, EffectToOnClick clickType);
    // EnButtonXuan; Refuse while the guide runs now, else None.
    [[nodiscard]] bool AddClick(GameObject* go, LuaFunction func);
    // EnButtonXuan; `clickType` while the guide runs now, else None.
    [[nodiscard]] bool AddClick(GameObject* go, LuaFunction func, int clickType);
    [[nodiscard]] bool AddPress(GameObject* go, LuaFunction func);
    [[nodiscard]] bool AddDragStart(GameObject* go, LuaFunction func);
    [[nodiscard]] bool AddDragEnd(GameObject* go, LuaFunction func);
    // Release the function and take the handler off the widget's listener too, so a later tap
    // does nothing.
    void RemoveClick(GameObject* go);
    void ClearClick();
    bool HasHandler(const std::string& widgetName) const { return buttons.contains(widgetName); }

    // False when the slider's name is already registered (nothing is attached then).
    [[nodiscard]] bool AddSliderValueChange(GameObject* go, LuaFunction func);
    void RemoveSliderValueChange(GameObject* go);
    void SliderValueChange(GameObject* obj);
    bool HasSliderHandler(const std::string& sliderName) const { return SliderValueChangeMap.contains(sliderName); }

    // A toolkit callback that calls `func` with no arguments each time it fires.
    static std::function<void()> EventCallBack(LuaFunction func);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    struct Registration;

private:
    [[nodiscard]] bool Register(Kind kind, GameObject* go, LuaFunction func, EnButtonAudioType sound,
                                EffectToOnClick clickType);
    static void Unhook(const std::shared_ptr<Registration>& reg);
    void ClearSliders();

    std::map<std::string, std::shared_ptr<Registration>> buttons;
    std::map<std::string, EventDelegateStruct> SliderValueChangeMap;
};

}  // namespace quendra
