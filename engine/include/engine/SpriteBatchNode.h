#pragma once
// Draws all its sprites (children, and their sprite children) that share its texture in one
// renderer call. Sprites on another texture still draw, in their own call, in order.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class Sprite;

class SpriteBatchNode : public Node {
  public:
    // A missing picture is logged; the batch then draws its sprites' own textures.
    static RefPtr<SpriteBatchNode> create(const std::string& file, int capacity = 29);
    static RefPtr<SpriteBatchNode> createWithTexture(RefPtr<Texture> texture, int capacity = 29);

    Texture* getTexture() const { return texture_.get(); }
    void setTexture(RefPtr<Texture> t) { texture_ = std::move(t); }
    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }
    const std::string& textureName() const { return textureName_; }
    void describe(NodeDescription& out) const override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

    // Renderer calls made by the last visit (1 when every sprite shares the texture).
    int lastDrawCalls() const { return lastDrawCalls_; }

  private:
    void collect(Node* node, const AffineTransform& transform, Renderer& renderer);
    void flush(Renderer& renderer);

    RefPtr<Texture> texture_;
    std::string textureName_;
    BlendMode blend_ = BlendMode::Alpha;
    Texture* pendingTexture_ = nullptr;
    BlendMode pendingBlend_ = BlendMode::Alpha;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    int lastDrawCalls_ = 0;
};

}  // namespace engine
