// Asset bundle container: manifest, lazy typed loads, unloading.
#include "engine/assets/asset_bundle.h"

#include <algorithm>
#include <set>

#include "engine/assets/asset_decoder.h"
#include "engine/assets/resources.h"
#include "engine/core/json_access.h"
#include "engine/core/log.h"
#include "engine/core/zip_reader.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"

namespace quendra {
namespace {

// Opens a ZIP, checks its manifest, then decodes assets on request and caches them by name. Open
// builds a bundle without touching the list of loaded ones; Register adds it, which lets
// FindLoaded and other bundles' references reach it. Decoding can call back into FindReferenced,
// which may load more assets here or in dependencies, so decoding_ and a depth counter bound the
// recursion. The list holds weak pointers, so callers must keep a bundle alive. A null zip_ is
// what marks a bundle as unloaded.
std::vector<std::weak_ptr<AssetBundle>>& Loaded() {
    static std::vector<std::weak_ptr<AssetBundle>> loaded;
    return loaded;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string FileName(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Dependencies chain through loaded bundles; content without cycles never comes near this.
int& ReferenceDepth() {
    // One count serves all bundles, because a single lookup hops from bundle to bundle.
    static int depth = 0;
    return depth;
}

}  // namespace

AssetBundle::Opened AssetBundle::Open(const std::string& path) {
    auto zip = ZipReader::Open(path, false);
    if (!zip) return {nullptr, "not a readable ZIP file: " + path};
    return Open(std::move(zip), path);
}

AssetBundle::Opened AssetBundle::Open(std::unique_ptr<ZipReader> zip, const std::string& path) {
    std::shared_ptr<AssetBundle> b(new AssetBundle());
    b->path_ = path;
    b->name_ = FileName(path);
    if (auto m = zip->Read(kManifestEntry)) {
        // With exceptions turned off, a syntax error gives a discarded value, which is_object()
        // rejects together with arrays and scalars.
        auto j = nlohmann::json::parse(*m, nullptr, false);
        if (!j.is_object()) return {nullptr, std::string(kManifestEntry) + " is not a JSON object in " + path};
        b->manifest_ = std::move(j);
    } else if (zip->Has(kManifestEntry)) {
        // A damaged manifest must not turn a typed bundle into a plain one.
        return {nullptr, std::string(kManifestEntry) + " cannot be read in " + path};
    }
    // Without a manifest entry this is still the empty object, and the bundle stays untyped.
    const auto& m = b->manifest_;
    // Every member is read through checked access: a wrong type is this bundle's error, not a throw.
    JsonFields f(path + ": " + kManifestEntry);
    int format = 1;
    std::string name, kind, keys;
    f.Get(m, "format", format).Get(m, "name", name).Get(m, "kind", kind).Get(m, "keys", keys);
    const nlohmann::json* deps = f.Array(m, "dependencies");
    const nlohmann::json* assets = f.Array(m, "assets");
    if (!f.ok()) return {nullptr, f.error()};
    // Only higher format numbers are refused; lower ones are read by the same code.
    if (format > kFormat) return {nullptr, path + " was written by a newer packer"};
    if (!name.empty()) b->name_ = name;
    // Dependencies that are not strings are skipped, whereas a malformed asset below fails the
    // whole bundle.
    if (deps)
        for (const auto& d : *deps)
            if (d.is_string()) b->dependencies_.push_back(d.get<std::string>());
    if (assets) {
        // The list's presence decides, not its length: an empty list means no assets, not a plain
        // ZIP.
        b->typed_ = true;
        std::set<std::string> names;
        for (const auto& a : *assets) {
            // The null default turns a missing member into a non-string, so one test covers
            // missing and mistyped members.
            if (!a.is_object() || !a.value("name", nlohmann::json()).is_string() ||
                !a.value("type", nlohmann::json()).is_string() || !a.value("entry", nlohmann::json()).is_string())
                return {nullptr, "an asset without a name, type and entry in " + path};
            Entry e;
            e.name = a["name"].get<std::string>();
            auto type = ParseAssetType(a["type"].get<std::string>());
            if (!type) return {nullptr, "asset " + e.name + " has the unknown type " + a["type"].get<std::string>()};
            e.type = *type;
            e.file = a["entry"].get<std::string>();
            // Names must be unique because they key loaded_ and FindEntry stops at the first
            // match.
            if (e.name.empty() || !names.insert(e.name).second) return {nullptr, "asset name repeated or empty in " + path};
            if (!zip->Has(e.file)) return {nullptr, "asset " + e.name + " has no entry " + e.file + " in " + path};
            // Whatever else the manifest says about the asset travels on to its decoder.
            e.options = a;
            for (const char* k : {"name", "type", "entry"}) e.options.erase(k);
            b->entries_.push_back(std::move(e));
        }
    }
    // Handed over last, since the checks above still read through the local pointer.
    b->zip_ = std::move(zip);
    return {b, {}};
}

// Appending keeps the list in load order, which FindLoaded relies on when it searches from the
// back. Entries of destroyed bundles are swept out on the way.
void AssetBundle::Register(const std::shared_ptr<AssetBundle>& bundle) {
    auto& l = Loaded();
    std::erase_if(l, [](const auto& w) { return w.expired(); });
    l.push_back(bundle);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* error) {
    auto opened = Open(path);
    if (!opened.bundle) {
        if (error) *error = std::move(opened.error);
        return nullptr;
    }
    Register(opened.bundle);
    return opened.bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, const std::string& label,
                                                       std::string* error) {
    std::string zipError;
    auto zip = ZipReader::FromBytes(std::move(bytes), label, zipError);
    Opened opened = zip ? Open(std::move(zip), label) : Opened{nullptr, "not a readable ZIP file: " + label};
    if (!opened.bundle) {
        if (error) *error = std::move(opened.error);
        return nullptr;
    }
    Register(opened.bundle);
    return opened.bundle;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<std::shared_ptr<AssetBundle>> out;
    for (const auto& w : Loaded())
        if (auto b = w.lock(); b && !b->unloaded()) out.push_back(std::move(b));
    return out;
}

std::shared_ptr<AssetBundle> AssetBundle::FindLoaded(std::string_view bundleName) {
    std::string want = Lower(bundleName);
    auto all = GetAllLoadedAssetBundles();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Lower((*it)->name()) == want) return *it;
    return nullptr;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // The loop runs over a copy holding strong pointers, because each Unload erases from the list
    // itself.
    for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

AssetBundle::~AssetBundle() = default;

// value() throws on a member of the wrong type; Open has already refused such a manifest.
std::string AssetBundle::kind() const { return manifest_.value("kind", std::string()); }
std::string AssetBundle::keyFingerprint() const { return manifest_.value("keys", std::string()); }

const AssetBundle::Entry* AssetBundle::FindEntry(std::string_view assetName) const {
    for (const auto& e : entries_)
        if (e.name == assetName) return &e;
    return nullptr;
}

bool AssetBundle::Contains(std::string_view assetName) const {
    if (!zip_) return false;
    if (typed_) return FindEntry(assetName) != nullptr;
    // A plain bundle has no entries_, so the archive answers directly, with the manifest hidden.
    return assetName != kManifestEntry && zip_->Has(assetName);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (!zip_) return out;
    if (typed_) {
        for (const auto& e : entries_) out.push_back(e.name);
        return out;
    }
    // Names ending in a slash are ZIP folders, not files.
    for (auto& n : zip_->EntryNames())
        if (n != kManifestEntry && !n.empty() && n.back() != '/') out.push_back(n);
    return out;
}

std::optional<AssetType> AssetBundle::GetAssetType(std::string_view assetName) const {
    if (!Contains(assetName)) return std::nullopt;
    const Entry* e = FindEntry(assetName);
    // Contains succeeded, so a missing Entry can only mean a plain bundle, where each name is a
    // text.
    return e ? e->type : AssetType::Text;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view assetName) {
    auto type = GetAssetType(assetName);
    return type ? LoadAsset(assetName, *type) : nullptr;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view assetName, AssetType type) {
    // An empty optional is unequal to each type, so this comparison refuses absent names as well
    // as other kinds.
    if (!zip_ || GetAssetType(assetName) != type) return nullptr;
    if (auto it = loaded_.find(assetName); it != loaded_.end()) return it->second;
    // Plain bundles have no Entry to point at, so a local one is filled with the name doubling as
    // the file.
    Entry plain;
    const Entry* e = FindEntry(assetName);
    if (!e) {
        plain.name = plain.file = std::string(assetName);
        e = &plain;
    }
    // A name already being decoded further up the call stack refers back to itself; null ends the
    // cycle, where decoding again would recurse without end.
    if (std::find(decoding_.begin(), decoding_.end(), e->name) != decoding_.end()) return nullptr;
    decoding_.push_back(e->name);
    auto asset = Decode(*e);
    decoding_.pop_back();
    // Failures are not cached, so the next request decodes and logs again.
    if (asset) loaded_.emplace(e->name, asset);
    return asset;
}

std::shared_ptr<Asset> AssetBundle::Decode(const Entry& e) {
    auto bytes = zip_->Read(e.file);
    if (!bytes) {
        Log::Error("asset " + e.name + " of bundle " + name_ + " cannot be read");
        return nullptr;
    }
    // Companion files are named relative to the asset's folder, with the slash kept: for
    // "ui/a.atlas.json", reading "a.png" opens "ui/a.png". An asset at the root gets an empty
    // prefix.
    auto slash = e.file.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : e.file.substr(0, slash + 1);
    // The callbacks hold the bundle weakly, so a decoded asset that keeps one cannot form an
    // ownership cycle through loaded_.
    std::weak_ptr<AssetBundle> self = weak_from_this();
    AssetContext ctx;
    ctx.readFile = [self, folder](std::string_view rel) -> std::optional<std::string> {
        auto b = self.lock();
        if (!b || !b->zip_) return std::nullopt;
        return b->zip_->Read(folder + std::string(rel));
    };
    // This bundle and its dependencies are asked before Resources, so a local asset wins over one
    // of the same name elsewhere.
    ctx.resolve = [self](std::string_view n, AssetType t) -> std::shared_ptr<Asset> {
        if (auto b = self.lock())
            if (auto a = b->FindReferenced(n, t)) return a;
        return Resources::Load(n, t);
    };
    std::string error;
    std::shared_ptr<Asset> asset;
    // An exception leaving here would also skip the pop_back in LoadAsset, and the name would stay
    // blocked in decoding_.
    try {
        asset = DecodeAsset(e.type, e.name, e.file, std::move(*bytes), e.options, ctx, &error);
    } catch (const std::exception& ex) {
        // A decoder that lets a malformed file's exception through fails this asset, not the caller.
        asset = nullptr;
        error = ex.what();
    }
    if (!asset) Log::Error("asset " + e.name + " of bundle " + name_ + " is not a valid " + AssetTypeName(e.type) + ": " + error);
    return asset;
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets() {
    std::vector<std::shared_ptr<Asset>> out;
    for (const auto& n : GetAllAssetNames())
        if (auto a = LoadAsset(n)) out.push_back(std::move(a));
    return out;
}

std::optional<TextAsset> AssetBundle::LoadTextAsset(std::string_view assetName) const {
    if (GetAssetType(assetName) != AssetType::Text) return std::nullopt;
    const Entry* e = FindEntry(assetName);
    // Reads past loaded_, so the caller gets its own copy. zip_ is not null here, because
    // GetAssetType answers nothing for an unloaded bundle.
    auto bytes = zip_->Read(e ? std::string_view(e->file) : assetName);
    if (!bytes) return std::nullopt;
    return TextAsset(std::string(assetName), std::move(*bytes));
}

std::shared_ptr<Asset> AssetBundle::FindReferenced(std::string_view assetName, AssetType type) {
    // The cache is asked before LoadAsset, which refuses everything once the archive is closed.
    if (auto it = loaded_.find(assetName); it != loaded_.end())
        if (it->second->type() == type) return it->second;
    if (auto a = LoadAsset(assetName, type)) return a;
    if (type == AssetType::Sprite) {
        // A sprite inside an atlas has no entry of its own, so atlases are searched in manifest
        // order, loading each as needed until one has it.
        for (const auto& e : entries_) {
            if (e.type != AssetType::Atlas) continue;
            auto it = loaded_.find(e.name);
            auto atlas = it != loaded_.end() ? AssetCast<SpriteAtlas>(it->second) : LoadAsset<SpriteAtlas>(e.name);
            if (auto s = atlas ? atlas->GetSprite(assetName) : nullptr) return s;
        }
    }
    // Bundles that depend on each other would pass a missing name back and forth forever; at 16
    // nested hops the branch gives up with null.
    if (ReferenceDepth() >= 16) return nullptr;
    ++ReferenceDepth();
    std::shared_ptr<Asset> found;
    for (const auto& dep : dependencies_)
        if (auto b = FindLoaded(dep); b && b.get() != this)
            if ((found = b->FindReferenced(assetName, type))) break;
    --ReferenceDepth();
    return found;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    zip_.reset();
    auto& l = Loaded();
    // Destroyed bundles are swept out together with this one.
    std::erase_if(l, [this](const auto& w) {
        auto b = w.lock();
        return !b || b.get() == this;
    });
    if (!unloadAllLoadedObjects) return;
    // Moved out first, so loaded_ is already empty while the assets release their contents. Other
    // holders keep valid, emptied objects.
    auto assets = std::move(loaded_);
    loaded_.clear();
    for (auto& [n, a] : assets) a->Unload();
}

}  // namespace quendra
