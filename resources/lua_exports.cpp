// Script exports of the resource subsystem: the resource manager, its constants, asset handles and
// the remote loaders.
#include "resources/exports.h"

#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/lua/binding.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/ui_font.h"
#include "resources/auto_resource_const.h"
#include "resources/auto_resource_data.h"
#include "resources/auto_resource_manager.h"
#include "resources/script_asset.h"
#include "resources/www_atlas_helper.h"
#include "resources/www_prefab_helper.h"
#include "resources/www_texture_helper.h"

namespace quendra {
namespace {

using Mgr = AutoResourceManager;
using Str = const std::string&;

// Script callbacks run at most once; the reference goes with the request that holds it.
SpineCallback SpineFor(LuaFunction func) {
    // The function is captured by value because the request may finish long after the script call
    // that made it has returned. A nil function still gives a valid callback, which then does
    // nothing.
    return [func](Component* ctrl) {
        if (!func.IsNull()) (void)func.Call(Ref<Component>(ctrl));
    };
}

// A value the scripts of `f`'s state own.
template <class T>
LuaValue OwnedBy(const LuaFunction& f, T value) {
    // The value has to be created in the state that the function belongs to. Without a state there
    // is nowhere to put it, and the caller gets an empty value.
    lua_State* L = f.State();
    if (!L) return LuaValue();
    lua_detail::PushOwned<T>(L, std::move(value));
    // Takes its hold on the value while it is still on top of the stack. The pop below then
    // removes the one slot that was pushed, so the stack ends at the height it had on entry.
    LuaValue v = LuaValue::FromStack(L, -1);
    lua_pop(L, 1);
    return v;
}

// Builds a new vector on each call, so a script that changes the list it got does not change the
// constants.
std::vector<std::string> Names(const auto& list) { return {list.begin(), list.end()}; }

// A script names bundle files only inside the two bundle folders.
bool InsideBundleFolders(const std::string& path) {
    // The folder test below only compares text, so a path such as root + "../x" would pass it
    // while leading elsewhere. Two dots are refused anywhere, even inside a file name like "a..b".
    if (path.find("..") != std::string::npos) return false;
    // The path must be longer than the root: with root "/ab/", "/ab/x" passes and "/ab/" alone
    // does not. The comparison is case-sensitive and takes the root exactly as the constants give
    // it.
    for (const std::string& root : {AutoResourceConst::ABResPath(), AutoResourceConst::StreamABResPath()})
        if (path.size() > root.size() && path.compare(0, root.size(), root) == 0) return true;
    return false;
}

void OpenScriptAssets(LuaState& L) {
    // The properties are read from the asset at each access, so a handle the script has kept shows
    // through "unloaded" when its asset has gone since.
    Class<ScriptAsset>(L, "Engine", "Asset")
        .property("name", [](const ScriptAsset& a) { return a.asset->name; })
        .property("type", [](const ScriptAsset& a) { return std::string(AssetTypeName(a.asset->type())); })
        .property("unloaded", [](const ScriptAsset& a) { return a.asset->unloaded(); });
    // These calls go straight to the held bundle and not through the pool, so a LoadAsset here is
    // neither looked up in the pool's sets nor noted for a fight.
    Class<ScriptBundle>(L, "Engine", "AssetBundle")
        .property("name", [](const ScriptBundle& b) { return b.bundle->name(); })
        .method("Contains", [](const ScriptBundle& b, Str name) { return b.bundle->Contains(name); })
        .method("GetAllAssetNames", [](const ScriptBundle& b) { return b.bundle->GetAllAssetNames(); })
        .method("LoadAsset", [](const ScriptBundle& b, Str name) { return ForScript(b.bundle->LoadAsset(name)); })
        .method("Unload", [](const ScriptBundle& b, bool all) { b.bundle->Unload(all); });
}

void OpenManager(LuaState& L) {
    // Made by the pool for a load it runs; scripts only pass one on.
    Class<AutoResourceData>(L, "Quendra", "AutoResourceData")
        .property("m_BundleName", [](const AutoResourceData& d) { return d.m_BundleName; })
        .property("m_IsPersistence", [](const AutoResourceData& d) { return d.m_IsPersistence; });
    // Scene objects and components go out as Ref, shared assets through ForScript. Several getters
    // are registered twice under one name, told apart by their arguments. The extra string is
    // passed on by GetUIElement but ignored by GetHeroTexture, GetUITexture, GetEffect and
    // GetAnimator, and GetAudio without its flag means false. CloseUIPrefab and CloseUIElement
    // accept their arguments and do nothing.
    ObjectClass<Mgr, Component>(L, "Quendra", "AutoResourceManager")
        .method("init", &Mgr::init)
        .method("LoadMainScene",
                [](Mgr& m, Component* ui, LuaFunction finish) {
                    // The finish function is copied into the callback so that it stays valid until
                    // the scene load calls it.
                    m.LoadMainScene(ui, [finish] {
                        if (!finish.IsNull()) (void)finish.Call();
                    });
                })
        .method("LoadPvpMapScene", &Mgr::LoadPvpMapScene)
        .property("IsFighting", &Mgr::IsFighting)
        .property("LoadPross", [](const Mgr& m) { return m.LoadPross(); }, [](Mgr& m, float v) { m.SetLoadPross(v); })
        .method("GetUIPrefab", [](Mgr& m, Str name) { return Ref<GameObject>(m.GetUIPrefab(name)); })
        .method("GetUIPrefab", [](Mgr& m, Str ab, Str panel) { return Ref<GameObject>(m.GetUIPrefab(ab, panel)); })
        .method("GetUIElement", [](Mgr& m, Str ab, Str res) { return Ref<GameObject>(m.GetUIElement(ab, res)); })
        .method("GetUIElement",
                [](Mgr& m, Str ab, Str res, Str panel) { return Ref<GameObject>(m.GetUIElement(ab, res, panel)); })
        .method("GetMapRes", [](Mgr& m, Str ab, Str res) { return ForScript(m.GetMapRes(ab, res)); })
        .method("GetHeroTexture", [](Mgr& m, Str ab, Str res) { return ForScript(m.GetHeroTexture(ab, res)); })
        .method("GetHeroTexture", [](Mgr& m, Str ab, Str res, Str) { return ForScript(m.GetHeroTexture(ab, res)); })
        .method("GetHousePrefab", [](Mgr& m, Str ab, Str res) { return Ref<GameObject>(m.GetHousePrefab(ab, res)); })
        .method("GetHouseSprite", [](Mgr& m, Str ab, Str res) { return ForScript(m.GetHouseSprite(ab, res)); })
        .method("GetUITexture", [](Mgr& m, Str res) { return ForScript(m.GetUITexture(res)); })
        .method("GetUITexture", [](Mgr& m, Str res, Str) { return ForScript(m.GetUITexture(res)); })
        .method("GetUIFont", [](Mgr& m, Str ab, Str res) { return Ref<UIFont>(m.GetUIFont(ab, res)); })
        .method("GetEffect", [](Mgr& m, Str ab, Str res) { return Ref<GameObject>(m.GetEffect(ab, res)); })
        .method("GetEffect", [](Mgr& m, Str ab, Str res, Str) { return Ref<GameObject>(m.GetEffect(ab, res)); })
        .method("GetAudio", [](Mgr& m, Str ab, Str res) { return ForScript(m.GetAudio(ab, res, false)); })
        .method("GetAudio", [](Mgr& m, Str ab, Str res, bool force) { return ForScript(m.GetAudio(ab, res, force)); })
        .method("GetAnimator", [](Mgr& m, Str ab, Str res) { return ForScript(m.GetAnimator(ab, res)); })
        .method("GetAnimator", [](Mgr& m, Str ab, Str res, Str) { return ForScript(m.GetAnimator(ab, res)); })
        .method("GetSpine", [](Mgr& m, Str name) { return Ref<Component>(m.GetSpine(name)); })
        .method("GetUISpine", [](Mgr& m, Str name, LuaFunction f) { m.GetUISpine(name, SpineFor(std::move(f))); })
        .method("GetHomeUISpine", [](Mgr& m, Str name, LuaFunction f) { m.GetHomeUISpine(name, SpineFor(std::move(f))); })
        .method("CloseUIPrefab", [](Mgr&, Str) {})
        .method("CloseUIElement", [](Mgr&, Str, Str) {})
        .method("LoadAssetbundleAsync",
                [](Mgr& m, Str path, LuaFunction f) {
                    // Checked before the manager sees the path, so a refused name starts no load.
                    if (!InsideBundleFolders(path)) {
                        Log::Error("LoadAssetbundleAsync: not a bundle file of the game: " + path);
                        // The refusal reaches the script through its callback, with a null
                        // argument, and it arrives before LoadAssetbundleAsync returns. Script
                        // code must not count on the callback always coming later.
                        if (!f.IsNull()) (void)f.Call(nullptr);
                        return;
                    }
                    // A failed load arrives as a null pointer and is passed on as an empty value,
                    // so scripts test the argument before using it. Without a function the bundle
                    // pointer is simply dropped.
                    m.LoadAssetbundleAsync(path, [f](std::shared_ptr<AssetBundle> b) {
                        if (f.IsNull()) return;
                        (void)f.Call(b ? OwnedBy(f, ScriptBundle{std::move(b)}) : LuaValue());
                    });
                })
        .method("LoadUISpineAsync",
                [](Mgr& m, AutoResourceData& ard, Str name, Str sdName, Str matName, Str abName, LuaFunction f,
                   std::optional<bool> isHomeHero) {
                    // The request needs shared ownership of the data, since the script may let go
                    // of its own reference before the load ends. This works only for data already
                    // held by a shared_ptr, as the pool makes it. A missing last argument counts
                    // as false.
                    m.LoadUISpineAsync(ard.shared_from_this(), name, sdName, matName, abName, SpineFor(std::move(f)),
                                       isHomeHero.value_or(false));
                })
        .method("InFight", &Mgr::InFight)
        .method("ClearFight", &Mgr::ClearFight)
        .method("ClearScene", &Mgr::ClearScene)
        .method("ClearAllRes", &Mgr::ClearAllRes)
        .method("SignResourceCache", &Mgr::SignResourceCache)
        .method("UnSignResourceCache", &Mgr::UnSignResourceCache);
}

void OpenConst(LuaState& L) {
    // Of these properties only isHD can be written. Writing it changes the running mode and not
    // the saved choice, so the next initHD decides again from the setting named by SaveHDSTR. The
    // two paths are asked for anew at each read.
    Class<AutoResourceConst>(L, "Quendra", "AutoResourceConst")
        .staticProperty("isHD", [] { return AutoResourceConst::isHD; }, [](bool v) { AutoResourceConst::isHD = v; })
        .staticProperty("SaveHDSTR", [] { return std::string(AutoResourceConst::SaveHDSTR); })
        .staticProperty("ABResPath", [] { return AutoResourceConst::ABResPath(); })
        .staticProperty("StreamABResPath", [] { return AutoResourceConst::StreamABResPath(); })
        .staticProperty("AnimationPath", [] { return std::string(AutoResourceConst::AnimationPath); })
        .staticProperty("MianWriteRes", [] { return Names(AutoResourceConst::MianWriteRes); })
        .staticProperty("PvpRes", [] { return Names(AutoResourceConst::PvpRes); })
        .staticFunction("CheckMemory", &AutoResourceConst::CheckMemory);
}

// The loaders hold the script's function inside their callback; the component lets it go. A nil
// function stands for no callback.
void OpenRemoteLoaders(LuaState& L) {
    ObjectClass<WWWTextureHelper, Component>(L, "Quendra", "WWWTextureHelper")
        .method("Load",
                [](WWWTextureHelper& h, LuaFunction f, Str url) {
                    // Passing nullptr, and not an empty wrapper, lets the loader itself see that
                    // nobody is waiting for the result.
                    if (f.IsNull()) return h.Load(nullptr, url);
                    h.Load([f](const std::shared_ptr<Texture2D>& t) {
                        // The texture comes as a shared pointer, so it is wrapped in an asset
                        // handle that the script's state owns and that keeps the texture alive
                        // while the script holds it.
                        if (!f.IsNull()) (void)f.Call(OwnedBy(f, ScriptAsset{t}));
                    }, url);
                })
        .property("tex", [](const WWWTextureHelper& h) { return h.tex; },
                  [](WWWTextureHelper& h, UITexture* t) { h.tex = t; });
    ObjectClass<WWWAtlasHelper, Component>(L, "Quendra", "WWWAtlasHelper")
        .method("Load", [](WWWAtlasHelper& h, LuaFunction f, Str url, Str sub) {
            if (f.IsNull()) return h.Load(nullptr, url, sub);
            h.Load([f](UIAtlas* atlas) {
                // The atlas comes as a plain pointer, so the script gets a Ref to it and not an
                // owned handle.
                if (!f.IsNull()) (void)f.Call(Ref<UIAtlas>(atlas));
            }, url, sub);
        });
    ObjectClass<WWWPrefabHelper, Component>(L, "Quendra", "WWWPrefabHelper")
        .method("Load", [](WWWPrefabHelper& h, LuaFunction f, Str url, Str sub) {
            // No function: no copy is made for nobody.
            if (f.IsNull()) return h.Load(nullptr, url, sub);
            h.Load([f](GameObject* copy) {
                // The script receives the copy itself as a Ref, and without a function nothing
                // here takes charge of it.
                if (!f.IsNull()) (void)f.Call(Ref<GameObject>(copy));
            }, url, sub);
        });
}

}  // namespace

// Call this for each Lua state before its scripts use the folder. The handle types go first
// because the manager and the texture loader hand out values of them.
void open_resources(LuaState& L) {
    OpenScriptAssets(L);
    OpenConst(L);
    OpenManager(L);
    OpenRemoteLoaders(L);
}

}  // namespace quendra
