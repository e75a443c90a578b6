#pragma once
// Draw a subtree into an off-screen texture, read its pixels back (rows from the top) and save
// them as PNG. The node shows the result through a sprite child, upright.
//
//   auto rt = RenderTexture::create(w, h);      // points; pixels = points x content scale
//   rt->beginWithClear(0, 0, 0, 0);
//   rt->visitNode(someNode);                     // drawn where it is on screen
//   rt->end();                                   // the pixels are read back here
//   Image img = rt->newImage();
//
// Works with any renderer, including the headless software one.
#include <string>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {

class RenderTexture : public Node {
  public:
    // Null (logged) when there is no renderer or the size is empty.
    static RefPtr<RenderTexture> create(int widthPoints, int heightPoints);

    // Starts drawing into the texture, keeping what it already shows.
    void begin();
    // Starts drawing into the texture cleared to the colour (components 0..1).
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(Color4B clear);
    // Draws `node` (and its children) at the place it has on screen. Only between begin and end.
    void visitNode(Node* node);
    // Draws `node` with its content space mapped by `transform` into the texture's points.
    void visitNode(Node* node, const AffineTransform& pointsTransform);
    void end();
    bool isDrawing() const { return drawing_; }
    // Clears the texture to a colour at once.
    void clear(Color4B colour);

    // The pixels as of the last end() (RGBA rows, top first, straight alpha).
    Image newImage() const { return pixels_; }
    const Image& image() const { return pixels_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    // PNG; a relative path is taken inside the writable directory and refused (logged) when it
    // would leave it. False (logged) on failure.
    bool saveToFile(const std::string& path) const;

    Sprite* getSprite() const { return sprite_.get(); }
    // The picture as of the last end(), for any sprite (straight alpha, upright).
    Texture* getTexture() const { return texture_.get(); }

    // Maps the texture's points (origin bottom-left) to its pixels (origin top-left).
    AffineTransform pointsToPixels() const;

  private:
    bool start(Color4B clear, bool restore);

    RefPtr<Texture> target_;   // drawn into
    RefPtr<Texture> texture_;  // shown
    RefPtr<Sprite> sprite_;
    Image pixels_;
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    float scale_ = 1;
    bool drawing_ = false;
    Renderer* renderer_ = nullptr;
};

}  // namespace engine
