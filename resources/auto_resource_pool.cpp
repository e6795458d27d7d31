// Resource pool: the sets, the HD decision, loading into a set, and the asset getters.
#include "resources/auto_resource_pool.h"

#include <algorithm>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_asset.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/ui/ui_font.h"
#include "framework/shell_context.h"
#include "framework/util.h"
#include "resources/auto_resource_const.h"
#include "resources/auto_resource_manager.h"

namespace quendra {

// Finds asset bundles by lower-case name, loads those not yet held and hands out typed assets from
// them. A bundle getter goes through CheckAndLoadAB or TemplateObject: the name is noted if a
// fight is on, then looked up in the resident set, then in the cache set, and LoadABRes runs on a
// miss. The resident set is shared between pools, while the cache set, the fight set and the chain
// of running loads belong to one pool. Call initialize first, since table() is null until a table
// has been read or set. GetAnimator bypasses the sets and reads built-in resources.
AutoResourcePool::AutoResourcePool(AutoResourceManager* mgr) : m_Mgr(mgr) {}

namespace {
// In the shell context (never destroyed: bundles must not be torn down after the engine during
// process exit); its reset unloads them.
struct ResidentState {
    BundleSet set;
    void Reset() { AutoResourcePool::Unload(set); }
};
}  // namespace

BundleSet& AutoResourcePool::MemoryResideRes() { return ShellContext::State<ResidentState>().set; }

void AutoResourcePool::Unload(BundleSet& set) {
    // Swapped out first: an unload may look the bundle up again.
    BundleSet copy;
    copy.swap(set);
    // The copy still owns each entry here, so the data object outlives its own unload call even if
    // nobody else holds it.
    for (auto& [name, data] : copy) data->UnLoadBundle(true);
}

void AutoResourcePool::initialize() {
    initHD();
    LoadAssetBudleTxt();
    mAutoCurTime = 0;
    // GetUISpine counts its requests here, so after this the next memory clear comes with the
    // tenth new request.
    mLastCacheSize = 0;
}

void AutoResourcePool::initHD() {
    // With nothing saved the default is 0, so the memory check decides.
    switch (Settings::GetInt(AutoResourceConst::SaveHDSTR, 0)) {
        case 2: AutoResourceConst::isHD = true; break;
        case 1: AutoResourceConst::isHD = false; break;
        case 0: AutoResourceConst::isHD = AutoResourceConst::CheckMemory(); break;
        default: break;  // an unknown choice leaves the mode as it is
    }
}

void AutoResourcePool::LoadAssetBudleTxt() {
    auto read = ReadAssetBundleTable(Util::DataPath() + "assetBundle.txt");
    if (!read.error.empty()) Log::Error(read.error);
    // Whatever the read returned replaces the earlier table, so a failed reload does not keep the
    // old one.
    m_NorAllTable = std::move(read.table);
}

// Notes only bundles first asked for during a fight: one already in either set before it is left
// out. The sets compare names exactly, so the name must come in lower case.
void AutoResourcePool::CheckFight(const std::string& lowerName) {
    if (!m_Mgr || !m_Mgr->IsFighting()) return;
    if (m_FightCacheSet.contains(lowerName) || m_CacheMemoryResideRes.contains(lowerName) ||
        MemoryResideRes().contains(lowerName))
        return;
    m_FightCacheSet.insert(lowerName);
}

AutoResourceDataPtr AutoResourcePool::CheckAndLoadAB(const std::string& name, std::optional<AssetType>,
                                                     bool isPersistence) {
    const std::string lower = ToLowerAscii(name);
    // This has to come before the load: once LoadABRes has filed the bundle, CheckFight would find
    // it in a set and skip it.
    CheckFight(lower);
    if (auto it = MemoryResideRes().find(lower); it != MemoryResideRes().end()) return it->second;
    // A hit stays in the set it is in. Asking with isPersistence for a bundle that is already
    // cached does not move it to the resident set.
    if (auto it = m_CacheMemoryResideRes.find(lower); it != m_CacheMemoryResideRes.end()) return it->second;
    return LoadABRes(lower, std::nullopt, isPersistence);
}

// Does no lookup of its own and overwrites any entry of that name, so callers check both sets
// first. The asset type is ignored.
AutoResourceDataPtr AutoResourcePool::LoadABRes(const std::string& name, std::optional<AssetType>, bool isPersistence) {
    auto data = std::make_shared<AutoResourceData>();
    data->init(this, isPersistence, Ref<AutoResourceManager>(m_Mgr));
    // A failed load is returned but not filed, so the next request for the name tries again.
    if (data->LoadAsset(name, table())) {
        BundleSet& set = isPersistence ? MemoryResideRes() : m_CacheMemoryResideRes;
        set[ToLowerAscii(name)] = data;
    }
    return data;
}

AutoResourcePool::LoadingGuard::LoadingGuard(AutoResourcePool& pool, const std::string& lowerName) : pool_(pool) {
    pool_.m_Loading.push_back(lowerName);
}

AutoResourcePool::LoadingGuard::~LoadingGuard() {
    // Removes the last name whatever it is, so guards must end in the reverse order of their
    // creation, as nested locals do.
    pool_.m_Loading.pop_back();
    // For a -> b -> a, the end of b leaves [a] and the mark stays for a to see; the end of a
    // empties the list and clears it. A load must therefore read CycleFound while its guard is
    // alive.
    if (pool_.m_Loading.empty()) pool_.m_CycleFound = false;
}

std::optional<std::string> AutoResourcePool::LoadingChainTo(const std::string& lowerName) const {
    auto it = std::find(m_Loading.begin(), m_Loading.end(), lowerName);
    if (it == m_Loading.end()) return std::nullopt;
    std::string chain;
    // Starts at the repeated name, not at the outermost load: with [a, b, c] loading, b gives "b
    // -> c -> b".
    for (; it != m_Loading.end(); ++it) chain += *it + " -> ";
    return chain + lowerName;
}

std::shared_ptr<Asset> AutoResourcePool::Find(const std::string& abName, const std::string& assetName) {
    return CheckAndLoadAB(abName, std::nullopt, false)->GetRes(assetName);
}

namespace {
// Short names are lowered on the stack: the cached path then copies no string.
class LowerName {
public:
    explicit LowerName(std::string_view name) {
        // 64 characters still fit the buffer; 65 go to the heap string. The view points into this
        // object, so it must not be used after the object ends, nor through a copy of it.
        if (name.size() <= sizeof(buf_)) {
            for (size_t i = 0; i < name.size(); ++i) buf_[i] = Lower(name[i]);
            view_ = {buf_, name.size()};
        } else {
            heap_ = ToLowerAscii(std::string(name));
            view_ = heap_;
        }
    }
    std::string_view view() const { return view_; }

private:
    // Must lower just as ToLowerAscii does, because that made the keys being searched.
    static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    char buf_[64];
    std::string heap_;
    std::string_view view_;
};
}  // namespace

GameObject* AutoResourcePool::TemplateObject(std::string_view abName, std::string_view assetName) {
    // The same steps as Find, without a string copied or a reference count touched when the
    // bundle is already held: the sets keep the data and the data keeps the asset while this runs.
    const LowerName lowered(abName);
    const std::string_view lower = lowered.view();
    // CheckFight tests this too; asking first avoids building the string outside a fight.
    if (m_Mgr && m_Mgr->IsFighting()) CheckFight(std::string(lower));
    const AutoResourceData* data = nullptr;
    // Owns a newly loaded bundle until the return, which matters when the load failed and no set
    // holds it.
    AutoResourceDataPtr loaded;
    if (auto it = MemoryResideRes().find(lower); it != MemoryResideRes().end())
        data = it->second.get();
    else if (auto it = m_CacheMemoryResideRes.find(lower); it != m_CacheMemoryResideRes.end())
        data = it->second.get();
    else
        data = (loaded = LoadABRes(std::string(lower), std::nullopt, false)).get();
    Asset* asset = data->FindRes(assetName);
    // The type tag is what makes the static_cast below valid.
    if (!asset || asset->type() != TemplateAsset::kType) return nullptr;
    return static_cast<TemplateAsset*>(asset)->gameObject();
}

GameObject* AutoResourcePool::TemplateCopy(const std::string& abName, const std::string& assetName) {
    auto t = FindAs<TemplateAsset>(abName, assetName);
    return t ? t->Instantiate() : nullptr;
}

GameObject* AutoResourcePool::GetUIPrefab(const std::string& name) {
    constexpr std::string_view kSuffix = "Panel";
    char buf[96];
    // For "shop" the asset is "shopPanel" in bundle "shop". Names up to 91 characters fit the
    // buffer with the suffix; longer ones build a string.
    if (name.size() + kSuffix.size() > sizeof(buf)) return TemplateObject(name, name + std::string(kSuffix));
    name.copy(buf, name.size());
    kSuffix.copy(buf + name.size(), kSuffix.size());
    return TemplateObject(name, std::string_view(buf, name.size() + kSuffix.size()));
}
GameObject* AutoResourcePool::GetUIPrefab(const std::string& abName, const std::string& panel) {
    return TemplateObject(abName, panel);
}
GameObject* AutoResourcePool::GetUIElement(const std::string& abName, const std::string& resName, const std::string&) {
    return TemplateObject(abName, resName);
}
std::shared_ptr<Sprite> AutoResourcePool::GetMapRes(const std::string& abName, const std::string& resName) {
    return FindAs<Sprite>(abName, resName);
}
std::shared_ptr<Texture2D> AutoResourcePool::GetHeroTexture(const std::string& abName, const std::string& resName,
                                                            const std::string&) {
    return FindAs<Texture2D>(abName, resName);
}
std::shared_ptr<AudioClip> AutoResourcePool::GetAudio(const std::string& abName, const std::string& resName, bool) {
    return FindAs<AudioClip>(abName, resName);
}
GameObject* AutoResourcePool::GetHouse(const std::string& abName, const std::string& resName) {
    return TemplateCopy(abName, resName);
}
std::shared_ptr<Sprite> AutoResourcePool::GetHouseSprite(const std::string& abName, const std::string& resName) {
    return FindAs<Sprite>(abName, resName);
}
GameObject* AutoResourcePool::GetEffect(const std::string& abName, const std::string& resName, const std::string&) {
    return TemplateCopy(abName, resName);
}
std::shared_ptr<Texture2D> AutoResourcePool::GetUITexture(const std::string& resName, const std::string&) {
    // The bundle name comes from the texture name: "sky" is looked up as "sky" in "uitexture_sky".
    return FindAs<Texture2D>("uitexture_" + resName, resName);
}

UIFont* AutoResourcePool::GetUIFont(const std::string& abName, const std::string& fontName) {
    // Straight from the bundle, whether or not the table lists the font.
    auto data = CheckAndLoadAB(abName, std::nullopt, false);
    // A failed load still returns data, but with no bundle to ask.
    if (!data->Bundle()) return nullptr;
    auto t = data->Bundle()->LoadAsset<TemplateAsset>(fontName);
    GameObject* go = t ? t->gameObject() : nullptr;
    return go ? go->GetComponent<UIFont>() : nullptr;
}

std::shared_ptr<Asset> AutoResourcePool::GetAnimator(const std::string& abName, const std::string& resName,
                                                     const std::string&) {
    // Script-given names stay inside the animation folder.
    for (const std::string* part : {&abName, &resName})
        if (part->empty() || part->find("..") != std::string::npos || part->front() == '/') return nullptr;
    // Each built-in load decodes anew, so the caller gets its own copy.
    return Resources::Load(std::string(AutoResourceConst::AnimationPath) + "/" + abName + "/" + resName);
}

}  // namespace quendra
