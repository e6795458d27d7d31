// Resource pool: skeletal characters, synchronous from the cache and queued for interface panels.
#include "engine/core/component.h"
#include "resources/auto_resource_manager.h"
#include "resources/auto_resource_pool.h"
#include "resources/spine_builder.h"
#include "scripting/call_bridge.h"

namespace quendra {

Component* AutoResourcePool::GetSpine(const std::string& name) {
    auto data = CheckAndLoadAB(name, std::nullopt, false);
    return BuildSpineCharacter(*data, name, SkeletonDataName(name, false));
}

void AutoResourcePool::GetUISpine(const std::string& name, SpineCallback func, bool isHomeHero) {
    // Browsing characters in a panel builds many; memory is cleared every tenth request.
    if (++mLastCacheSize >= kSpineRequestsPerClear) {
        Util::ClearMemory();
        mLastCacheSize = 0;
    }
    auto& list = m_LoadUISpineQueue[name];
    list.push_back({func, isHomeHero});
    if (list.size() == 1) GetUISpinePri(name, std::move(func), isHomeHero);
}

void AutoResourcePool::GetUISpinePri(const std::string& name, SpineCallback func, bool isHomeHero) {
    auto data = std::make_shared<AutoResourceData>();
    data->init(this, false, Ref<AutoResourceManager>(m_Mgr));
    // The pool lives as long as its manager, and the manager's routines carry this callback.
    data->LoadAssetAsync(ToLowerAscii(name), table(), std::nullopt,
                         [this, data, name, func = std::move(func), isHomeHero](bool ok) mutable {
                             if (!ok || !m_Mgr) {
                                 SubSpineStruct(name);
                                 return;
                             }
                             m_Mgr->LoadUISpineAsync(data, name, name, {}, {}, std::move(func), isHomeHero);
                         });
}

void AutoResourcePool::SubSpineStruct(const std::string& name) {
    auto it = m_LoadUISpineQueue.find(name);
    if (it == m_LoadUISpineQueue.end()) return;
    if (!it->second.empty()) it->second.pop_front();
    if (it->second.empty()) {
        m_LoadUISpineQueue.erase(it);
        return;
    }
    QueueSpineStruct next = it->second.front();
    GetUISpinePri(name, std::move(next.func), next.isHomeHero);
}

}  // namespace quendra
