// CameraBlur: the blur camera's image effect. Its picture is downsampled by 2^DownSampleNum, blurred
// BlurIterations times (a vertical then a horizontal pass each), and scaled back up, through the
// shader "SelfShaders/CameraBlur". All blur cameras share the three settings (ChangeValue,
// ChangeValue2, ChangeValue3), copied from the last one started and taken back every frame.
#pragma once

#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "framework/shell_context.h"

namespace quendra {

class Material;
class Shader;

class CameraBlur : public ImageEffect {
    QUENDRA_COMPONENT(CameraBlur)
public:
    struct SharedSettings {
        int ChangeValue = 2;
        float ChangeValue2 = 3;
        int ChangeValue3 = 3;
    };
    static inline int& ChangeValue = ShellContext::State<SharedSettings>().ChangeValue;
    static inline float& ChangeValue2 = ShellContext::State<SharedSettings>().ChangeValue2;
    static inline int& ChangeValue3 = ShellContext::State<SharedSettings>().ChangeValue3;

    std::string ShaderName = "SelfShaders/CameraBlur";
    std::shared_ptr<Shader> CurShader;
    int DownSampleNum = 2;
    float BlurSpreadSize = 3;
    int BlurIterations = 3;

    // Made from CurShader on first use; dropped when the component is disabled.
    Material* CurMaterial();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

private:
    std::shared_ptr<Material> material_;
};

}  // namespace quendra
