// RenderTexture: a texture cameras draw into and image effects work on. Its pixels are CPU memory
// like any texture's, so it can also be drawn (a UI texture showing a camera's picture) and read
// back with Texture2D::ReadPixels while it is the active one.
//
// Temporary render textures are pooled: GetTemporary hands out one of the size asked (cleared),
// ReleaseTemporary gives it back. The pool records every size asked for since the last reset, so
// tests can see how an effect works (at which sizes) without timing it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/render/texture2d.h"

namespace quendra {

class RenderTexture : public Texture2D {
public:
    RenderTexture(int width, int height, int depth = 0, TextureFormat format = TextureFormat::RGBA32);

    int depth = 0;  // depth-buffer bits asked for; drawing here needs none

    // The render texture ReadPixels reads from; null for none.
    static inline std::shared_ptr<RenderTexture> active;

    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                       TextureFormat format = TextureFormat::RGBA32);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Temporaries handed out and not given back.
    static int temporaryCount();
    static const std::vector<std::pair<int, int>>& temporarySizes();
    static void ResetTemporaries();
};

}  // namespace quendra
