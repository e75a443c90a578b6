#pragma once
// Building blocks for nodes that draw quads.
#include "engine/Renderer.h"

namespace engine {

// The four corners of `local` (content space) through `transform`, with texture rectangle `uv`
// (u0, v0 top-left of the picture .. u1, v1) and one colour. Order: bottom-left, bottom-right,
// top-left, top-right; draw with kQuadIndices.
void makeQuad(const AffineTransform& transform, const Rect& local, float u0, float v0, float u1, float v1,
              Color4B color, Vertex out[4]);
inline constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
// Indices that draw quads in that layout only: every 4 vertices with the next 6 indices.
bool isQuadList(const int* indices, int vertexCount, int indexCount);

// A solid rectangle.
void fillRect(Renderer& renderer, const AffineTransform& transform, const Rect& local, Color4B color);

}  // namespace engine
