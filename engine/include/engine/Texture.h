#pragma once
// A picture ready to draw: the renderer's texture plus what nodes need to map points to it.
//
// Sizes: pixelsWide/High are the picture's pixels; getContentSize() is in points, the pixel size
// divided by the content scale the texture was loaded at (a picture authored at 2x and loaded
// while the director's content scale factor is 2 shows at its point size).
//
// Upload is lazy: a texture made while no renderer is around (logic tests, loading screens)
// keeps its pixels and uploads on first draw; once uploaded the pixels are dropped unless asked
// to keep them. Textures loaded from a file reload themselves if the renderer is replaced.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"

namespace engine {

class Texture : public Ref {
  public:
    // The format pictures without one of their own (PNG) are stored in. PVR files keep theirs.
    // The photo backdrops switch to RGB565 while they load to halve their memory; a 32-bit
    // picture at least nine tenths of the frame each way with no transparency is stored in
    // RGB565 whatever the default (the street and shop backdrops).
    static void setDefaultPixelFormat(PixelFormat format);
    static PixelFormat defaultPixelFormat();

    // `image` is quantised to `format` (the default format when the picture has none of its own).
    // `contentScale` is pixels per point; 0 takes the director's content scale factor.
    static RefPtr<Texture> createWithImage(Image image, const std::string& path = "", float contentScale = 0);
    static RefPtr<Texture> createWithImage(Image image, PixelFormat format, const std::string& path,
                                           float contentScale = 0);
    // An off-screen target on the director's renderer (render-to-texture); null without one.
    static RefPtr<Texture> createRenderTarget(int pixelsWide, int pixelsHigh, float contentScale = 0);
    ~Texture() override;

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const { return Size(float(pixelsWide_), float(pixelsHigh_)); }
    Size getContentSize() const { return Size(pixelsWide_ / contentScale_, pixelsHigh_ / contentScale_); }
    float getContentScale() const { return contentScale_; }  // pixels per point

    PixelFormat getPixelFormat() const { return format_; }
    // What the renderer holds for it once uploaded, as the renderer counts it; before that (or
    // when the renderer cannot tell) pixels times the format's bytes per pixel.
    size_t getMemoryBytes() const;
    // Pictures are uploaded with straight alpha; this says whether the source file was
    // premultiplied (it is converted on load, so every texture blends the same way).
    bool sourceHadPremultipliedAlpha() const { return sourcePremultiplied_; }
    bool hasPremultipliedAlpha() const { return false; }

    // Filtering and wrapping. A repeat-wrapped texture tiles when a sprite's texture rectangle
    // is larger than the picture.
    void setTexParameters(TextureParams params);
    TextureParams getTexParameters() const { return params_; }
    void setAntiAliasTexParameters();  // linear
    void setAliasTexParameters();      // nearest
    void setRepeat(bool repeat);
    bool isRepeat() const { return params_.repeat; }

    // The resolved file this texture came from ("" for generated ones); the texture cache key.
    const std::string& getPath() const { return path_; }
    bool isRenderTarget() const { return renderTarget_; }

    // The renderer's id for drawing on `renderer`, uploading first if needed; 0 if impossible.
    TextureId textureId(Renderer& renderer);
    // The id as last uploaded (0 if none), without uploading.
    TextureId currentTextureId() const;

    // CPU copy of the pixels, when one is kept (before upload, or with keepPixels).
    bool hasPixels() const { return !image_.empty(); }
    const Image& image() const { return image_; }
    void setKeepPixels(bool keep) { keepPixels_ = keep; }
    // Makes the CPU pixels available again (reloading a file texture); false if impossible.
    bool loadPixels() { return ensurePixels(); }
    // Drops the CPU pixels if the renderer has them and nobody asked to keep them.
    void releasePixels();
    // A new texture holding the `rectPx` area of this one turned a quarter turn counter-clockwise:
    // the upright picture of a frame stored rotated. Same format, scale and filtering; null if
    // the pixels cannot be had.
    RefPtr<Texture> createUprightCopy(const Rect& rectPx);
    // Replaces the pixels (same size); re-uploads if already uploaded.
    bool updateWithImage(const Image& image);

    // Forget every uploaded id without destroying it: call when the renderer they live on is
    // going away (the backend destroys its textures itself). Textures reload on their next draw.
    static void forgetUploadedTextures();
    // Number of textures alive (for leak checks and the cache dump).
    static size_t liveCount();

    std::string description() const;

  private:
    Texture();
    bool ensurePixels();
    void upload(Renderer& renderer);

    int pixelsWide_ = 0, pixelsHigh_ = 0;
    float contentScale_ = 1;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool sourcePremultiplied_ = false;
    TextureParams params_;
    std::string path_;
    Image image_;
    bool keepPixels_ = false;
    bool renderTarget_ = false;
    TextureId id_ = 0;
    Renderer* renderer_ = nullptr;
    uint64_t epoch_ = 0;
};

}  // namespace engine
