/*
 * Checks how a Material picks its shader, queue and property values, and how renderers hand
 * materials out. A Material reads its queue through its shader until it gets its own, so the
 * queues checked later are the shader defaults listed in the first test. A MeshRenderer holds
 * shared materials until material() or materials() swaps in copies, which makes the order of calls
 * matter there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "assets/content_fixture.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture2d.h"

namespace quendra::test {
namespace {

TEST(ShaderTest, KnownShadersHaveTheirDefaultQueues) {
    struct Case {
        const char* name;
        int queue;
    };
    const Case cases[] = {{"Unlit/Transparent", 3000}, {"Unlit/Texture", 2000},   {"Spine/Skeleton", 3000},
                          {"Spine/SkeletonColor", 3000}, {"Unlit/Transparent Cutout", 2450},
                          {"Unlit/Transparent Colored", 3000}, {"Particles/Additive", 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Shader::Find(c.name);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->renderQueue(), c.queue);
        // Compares pointers, not contents: a second lookup must give the same object.
        EXPECT_EQ(Shader::Find(c.name), s) << "one shader object per name";
    }
    EXPECT_FALSE(Shader::Find("No/Such Shader"));
}

TEST(ShaderTest, UnknownNamesGetAPlaceholderOnceLogged) {
    LogCapture log;
    auto a = Shader::FindOrPlaceholder("Content/Only Shader");
    auto b = Shader::FindOrPlaceholder("Content/Only Shader");
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a->isSupported());
    EXPECT_EQ(a->name, "Content/Only Shader");
    EXPECT_EQ(log.Count("shader Content/Only Shader is not defined; using a placeholder"), 1u);
    // Find still answers null after a placeholder was handed out, so asking for one doesn't define
    // the shader.
    EXPECT_FALSE(Shader::Find("Content/Only Shader"));
    auto defined = Shader::FromJson(R"({"name": "SelfShaders/Blur", "renderQueue": 3100})");
    ASSERT_TRUE(defined);
    EXPECT_EQ(Shader::Find("SelfShaders/Blur"), defined);
    EXPECT_EQ(defined->renderQueue(), 3100);
}

TEST(MaterialTest, RenderQueueFollowsShaderUntilSet) {
    Material m("m", Shader::Find("Unlit/Texture"));
    // -1 stands for no own queue. renderQueue() then asks the current shader, which is why it goes
    // from 2000 to 3000 on SetShader, stays at 3005 once set, and returns to 2000, not 3000, when
    // -1 comes back after the last shader change.
    EXPECT_EQ(m.rawRenderQueue(), -1);
    EXPECT_EQ(m.renderQueue(), 2000);
    m.SetShader(Shader::Find("Unlit/Transparent"));
    EXPECT_EQ(m.renderQueue(), 3000);
    m.SetRenderQueue(3005);
    m.SetShader(Shader::Find("Unlit/Texture"));
    EXPECT_EQ(m.renderQueue(), 3005) << "an own queue survives a shader change";
    m.SetRenderQueue(-1);
    EXPECT_EQ(m.renderQueue(), 2000);
}

TEST(MaterialTest, PropertiesByName) {
    Material m("m", Shader::Find("Spine/Skeleton"));
    // An unset color reads as white while HasProperty is false, so the value alone can't tell
    // whether it was set.
    EXPECT_FALSE(m.HasProperty("_Color"));
    EXPECT_EQ(m.GetColor("_Color"), Color::white());
    m.SetColor(Color(0.5f, 0, 0, 1));
    m.SetFloat("_WidthRate", 0.25f);
    m.SetVector("_Offset", {1, 2, 3, 4});
    auto tex = std::make_shared<Texture2D>("t", 2, 2);
    m.SetMainTexture(tex);
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_EQ(m.GetColor("_Color"), Color(0.5f, 0, 0, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_WidthRate"), 0.25f);
    EXPECT_EQ(m.GetVector("_Offset"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.mainTexture(), tex);
    auto copy = Material::Instantiate(m);
    EXPECT_EQ(copy->name, "m (Instance)");
    EXPECT_EQ(copy->color(), m.color());
    EXPECT_EQ(copy->mainTexture(), tex) << "a copy shares textures";
    // Property values belong to each copy, unlike the shared texture: black here leaves m at half
    // red.
    copy->SetColor(Color::black());
    EXPECT_EQ(m.color(), Color(0.5f, 0, 0, 1));
}

TEST(MaterialTest, FileFormatAndItsErrors) {
    auto tex = std::make_shared<Texture2D>("Bg", 1, 1);
    auto lookup = [&](std::string_view n) { return n == "Bg" ? tex : nullptr; };
    // Short lists are filled up: _Tint gets alpha 1, _V gets zeros for its last two numbers. A
    // null texture such as _Mask doesn't fail the load.
    auto m = Material::FromJson("Mat", nlohmann::json::parse(R"({"shader": "Unlit/Transparent", "renderQueue": 3002,
        "colors": {"_Color": "FF000080", "_Tint": [0, 1, 0]}, "floats": {"_Cutoff": 0.5},
        "vectors": {"_V": [1, 2]}, "textures": {"_MainTex": "Bg", "_Mask": null}})"), lookup);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->renderQueue(), 3002);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, not 0.5.
    EXPECT_NEAR(m->color().a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(m->GetColor("_Tint"), Color(0, 1, 0, 1));
    EXPECT_EQ(m->GetVector("_V"), Vector4(1, 2, 0, 0));
    EXPECT_EQ(m->mainTexture(), tex);
    // All four are valid JSON, so the refusal comes from FromJson: a root that is no object, a
    // color word, a number given as a string and a texture given as a number.
    for (const char* bad : {R"([])", R"({"colors": {"_Color": "red"}})", R"({"floats": {"_X": "1"}})",
                            R"({"textures": {"_MainTex": 3}})"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(Material::FromJson("Mat", nlohmann::json::parse(bad), lookup, &error));
        EXPECT_FALSE(error.empty());
    }
}

class RendererMaterialTest : public ContentTest {};

TEST_F(RendererMaterialTest, MaterialMakesAnOwnCopySharedMaterialDoesNot) {
    auto shared = std::make_shared<Material>("Shared", Shader::Find("Unlit/Transparent"));
    auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    EXPECT_EQ(a->sharedMaterial(), shared);
    // Read before material() is called, since that call makes the copy and changes the answer.
    EXPECT_FALSE(a->HasOwnMaterial());

    auto own = a->material();
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Shared (Instance)");
    EXPECT_EQ(a->material(), own) << "the same copy on every later call";
    EXPECT_EQ(a->sharedMaterial(), own) << "the copy is now what the renderer draws with";
    own->SetRenderQueue(3010);
    EXPECT_EQ(shared->renderQueue(), 3000);
    EXPECT_EQ(b->sharedMaterial()->renderQueue(), 3000);

    b->sharedMaterial()->SetRenderQueue(3020);  // shared: every user sees it
    EXPECT_EQ(shared->renderQueue(), 3020);

    a->SetSharedMaterial(shared);
    // Has to be read before material() makes the next copy. `own` keeps the old one alive, so the
    // new copy can't reuse its address and fool the comparison.
    EXPECT_FALSE(a->HasOwnMaterial());
    EXPECT_NE(a->material(), own) << "a new copy after shared materials were assigned again";
}

TEST_F(RendererMaterialTest, MaterialsCopiesEverySlot) {
    auto m1 = std::make_shared<Material>("P1", nullptr);
    auto m2 = std::make_shared<Material>("P2", nullptr);
    auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
    EXPECT_FALSE(r->material()) << "no material, no copy";
    r->SetSharedMaterials({m1, m2});
    auto mats = r->materials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_NE(mats[0], m1);
    EXPECT_NE(mats[1], m2);
    // Comparing the vectors compares pointers, so equality means the second call made no further
    // copies.
    EXPECT_EQ(r->materials(), mats);
    auto mine = std::make_shared<Material>("Mine", nullptr);
    r->SetMaterial(mine);
    EXPECT_EQ(r->material(), mine) << "an assigned own material is not copied again";
}

}  // namespace
}  // namespace quendra::test
