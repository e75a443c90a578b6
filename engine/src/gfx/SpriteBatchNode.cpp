/*
 * Draws the sprites below a node in shared draw calls. visit() walks the children through
 * collect(), which appends sprite triangles to one vertex and one index list, and flush() sends
 * these out when the texture or blend mode changes, a node that is no sprite turns up or the walk
 * ends. The pending texture and blend mode describe the triangles gathered so far, so they may
 * change only while the lists are empty.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/NodeDescription.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace engine {

RefPtr<SpriteBatchNode> SpriteBatchNode::create(const std::string& file, int capacity) {
    RefPtr<SpriteBatchNode> b = createWithTexture(TextureCache::getInstance().addImage(file), capacity);
    b->textureName_ = file;
    return b;
}

RefPtr<SpriteBatchNode> SpriteBatchNode::createWithTexture(RefPtr<Texture> texture, int capacity) {
    RefPtr<SpriteBatchNode> b = make<SpriteBatchNode>();
    b->texture_ = std::move(texture);
    if (b->texture_) b->textureName_ = b->texture_->getPath();
    // Capacity is only a reservation of four vertices and six indices a sprite: 50 reserves 200
    // and 300, zero or less reserves nothing.
    const size_t n = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    b->vertices_.reserve(n * 4);
    b->indices_.reserve(n * 6);
    return b;
}

void SpriteBatchNode::describe(NodeDescription& out) const {
    Node::describe(out);
    out.texture = textureName_;
}

void SpriteBatchNode::flush(Renderer& renderer) {
    if (!vertices_.empty() && pendingTexture_) {
        if (TextureId id = pendingTexture_->textureId(renderer)) {
            renderer.drawTriangles(id, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                                   static_cast<int>(indices_.size()), pendingBlend_);
            ++lastDrawCalls_;
        }
    }
    // Cleared even when nothing could be drawn, so triangles without a usable texture do not end
    // up in the next batch.
    vertices_.clear();
    indices_.clear();
}

void SpriteBatchNode::collect(Node* node, const AffineTransform& parent, Renderer& renderer) {
    if (!node->isVisible()) return;
    const AffineTransform t = parent.concat(node->nodeToParentTransform());
    const auto& children = node->getChildren();
    size_t i = 0;
    // Relies on children sorted by z: this loop stops at the first that is not negative, the node
    // itself comes next, and the last loop goes on from there.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) collect(children[i].get(), t, renderer);
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->hasSomethingToDraw()) {
        Texture* tex = sprite->textureToDraw();
        // Sprites on the batch's texture blend the batch's way; strays keep their own mode.
        BlendMode blend = tex == texture_.get() ? blend_ : sprite->getBlendMode();
        if (tex != pendingTexture_ || blend != pendingBlend_) {
            flush(renderer);
            pendingTexture_ = tex;
            pendingBlend_ = blend;
        }
        sprite->appendTriangles(t, vertices_, indices_);
    } else if (!dynamic_cast<Sprite*>(node)) {
        // Something other than a sprite: draw it in order, on its own.
        flush(renderer);
        node->draw(renderer, t);
    }
    for (; i < children.size(); ++i) collect(children[i].get(), t, renderer);
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    lastDrawCalls_ = 0;
    if (!isVisible()) return;
    const AffineTransform t = parentTransform.concat(nodeToParentTransform());
    pendingTexture_ = texture_.get();
    pendingBlend_ = blend_;
    for (const auto& child : getChildren()) collect(child.get(), t, renderer);
    flush(renderer);
    pendingTexture_ = nullptr;
}

}  // namespace engine
