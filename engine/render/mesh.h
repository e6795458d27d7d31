// Mesh data a renderer draws: vertices with texture coordinates and colours, and one triangle list
// per sub-mesh, each drawn with the renderer's material of the same index.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace quendra {

struct SubMesh {
    int material = 0;
    std::vector<int> triangles;  // vertex indices, three per triangle
};

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<SubMesh> submeshes;

    void Clear() {
        vertices.clear();
        uv.clear();
        colors.clear();
        submeshes.clear();
    }
    bool empty() const { return vertices.empty(); }
    // Box around the vertices (zero size at the origin when there are none).
    Bounds bounds() const {
        if (vertices.empty()) return {};
        Bounds b{vertices[0], {}};
        for (const auto& v : vertices) b.Encapsulate(v);
        return b;
    }
};

}  // namespace quendra
