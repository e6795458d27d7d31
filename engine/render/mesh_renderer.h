// MeshRenderer: draws the mesh it holds (the skeleton renderer rebuilds it every refresh).
#pragma once

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace quendra {

class MeshRenderer : public Renderer {
    QUENDRA_COMPONENT(MeshRenderer)
public:
    const Mesh& mesh() const { return mesh_; }
    void SetMesh(Mesh mesh) { mesh_ = std::move(mesh); }
    Mesh& editableMesh() { return mesh_; }
    // Box used while the mesh is empty (templates of objects drawn by something else).
    void SetLocalBounds(Bounds b) { fallbackBounds_ = b; }

    Bounds localBounds() const override { return mesh_.empty() ? fallbackBounds_ : mesh_.bounds(); }

private:
    Mesh mesh_;
    Bounds fallbackBounds_;
};

}  // namespace quendra
