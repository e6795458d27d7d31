// The blur image step.
#include "ui/camera_blur.h"

#include <algorithm>

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"

namespace quendra {

void CameraBlur::Start() {
    ChangeValue = DownSampleNum;
    ChangeValue2 = BlurSpreadSize;
    ChangeValue3 = BlurIterations;
    CurShader = Shader::Find(ShaderName);
    // Image effects always run here: the renderer supports them on every device.
}

void CameraBlur::Update() {
    DownSampleNum = ChangeValue;
    BlurSpreadSize = ChangeValue2;
    BlurIterations = ChangeValue3;
}

void CameraBlur::OnDisable() { material_.reset(); }

Material* CameraBlur::CurMaterial() {
    if (!material_ && CurShader) material_ = std::make_shared<Material>("CameraBlur (hidden)", CurShader);
    return material_.get();
}

void CameraBlur::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    Material* material = CurShader ? CurMaterial() : nullptr;
    if (!material) {
        Graphics::Blit(source, destination);
        return;
    }
    // Shifts past the width of an int mean nothing; a negative count is no downsampling.
    const int down = std::clamp(DownSampleNum, 0, 30);
    const float s = 1.0f / static_cast<float>(1 << down);
    material->SetFloat("_DownSampleValue", s * BlurSpreadSize);
    source.filterMode = FilterMode::Bilinear;
    const int w = source.width() >> down, h = source.height() >> down;
    auto a = RenderTexture::GetTemporary(w, h, 0, source.format);
    a->filterMode = FilterMode::Bilinear;
    Graphics::Blit(source, *a, material, 0);
    for (int i = 0; i < BlurIterations; ++i) {
        material->SetFloat("_DownSampleValue", static_cast<float>(i) + s * BlurSpreadSize);
        auto b = RenderTexture::GetTemporary(w, h, 0, source.format);
        Graphics::Blit(*a, *b, material, 1);
        RenderTexture::ReleaseTemporary(a);
        a = RenderTexture::GetTemporary(w, h, 0, source.format);
        Graphics::Blit(*b, *a, material, 2);
        RenderTexture::ReleaseTemporary(b);
    }
    Graphics::Blit(*a, destination);
    RenderTexture::ReleaseTemporary(a);
}

}  // namespace quendra
