// PNG decoded with libpng straight into the engine's RGBA8888 Image: every colour type and bit
// depth is expanded to 8-bit RGBA, one pass, no intermediate surface.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/ImageCodecs.h"
#include "engine/Log.h"

namespace engine {

namespace {

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
    char error[160];
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->size - src->offset) png_error(png, "truncated PNG data");
    std::memcpy(out, src->data + src->offset, length);
    src->offset += length;
}

void onError(png_structp png, png_const_charp message) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->error, sizeof src->error, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The jump target lives here, where nothing is modified after setjmp that the error path reads.
bool readInto(png_structp png, png_infop info, PngSource& src, Image& image, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &src, readBytes);
    png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_IGNORE_ADLER32)
    // Every chunk's CRC already covers the compressed bytes; the deflate checksum over the
    // inflated rows was a twentieth of the start-up's decoding and guards nothing more.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const int colour = png_get_color_type(png, info);
    png_set_expand(png);  // palette to RGB, gray below 8 bits to 8, tRNS to alpha
    png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const auto w = static_cast<size_t>(png_get_image_width(png, info));
    const auto h = static_cast<size_t>(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != w * 4) png_error(png, "unexpected row layout");
    image = Image(static_cast<int>(w), static_cast<int>(h));
    rows.resize(h);
    for (size_t y = 0; y < h; ++y) rows[y] = image.data() + y * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

Image decodePng(const uint8_t* data, size_t size, const std::string& name) {
    if (!data || size == 0) {
        log("#IMAGE: %s: empty picture file", name.c_str());
        return Image();
    }
    PngSource src{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    Image image;
    std::vector<png_bytep> rows;
    const bool made = info != nullptr;
    const bool ok = made && readInto(png, info, src, image, rows);
    png_destroy_read_struct(&png, made ? &info : nullptr, nullptr);
    if (!ok) {
        log("#IMAGE: %s: cannot decode picture (%s)", name.c_str(), made ? src.error : "out of memory");
        return Image();
    }
    return image;
}

}  // namespace engine
