/*
 * Builds and recognises quads whose corners come in one fixed order, bottom-left, bottom-right,
 * top-left, top-right, which kQuadIndices joins into two triangles.
 */
#include "engine/DrawUtils.h"

namespace engine {

void makeQuad(const AffineTransform& t, const Rect& r, float u0, float v0, float u1, float v1, Color4B color,
              Vertex out[4]) {
    Vec2 bl = t.apply({r.minX(), r.minY()});
    Vec2 br = t.apply({r.maxX(), r.minY()});
    Vec2 tl = t.apply({r.minX(), r.maxY()});
    Vec2 tr = t.apply({r.maxX(), r.maxY()});
    // v runs against y: the minY corners take v1 and the maxY corners v0.
    out[0] = {bl.x, bl.y, color, u0, v1};
    out[1] = {br.x, br.y, color, u1, v1};
    out[2] = {tl.x, tl.y, color, u0, v0};
    out[3] = {tr.x, tr.y, color, u1, v0};
}

bool isQuadList(const int* indices, int vertexCount, int indexCount) {
    // Eight vertices, for example, need exactly twelve indices.
    if (!indices || vertexCount <= 0 || vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6)
        return false;
    for (int q = 0; q < vertexCount / 4; ++q)
        for (int i = 0; i < 6; ++i)
            if (indices[q * 6 + i] != q * 4 + kQuadIndices[i]) return false;
    return true;
}

void fillRect(Renderer& renderer, const AffineTransform& transform, const Rect& local, Color4B color) {
    Vertex v[4];
    makeQuad(transform, local, 0, 0, 1, 1, color, v);
    renderer.drawTriangles(0, v, 4, kQuadIndices, 6, BlendMode::Alpha);
}

}  // namespace engine
