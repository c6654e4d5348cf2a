/*
 * Reads a picture's declared size, or decodes its pixels into a new surface or into memory that
 * the caller provides. The signature in the file, not its name, decides between libpng and
 * SDL_image. Declared size and decoding are separate steps that each open the file again, so the
 * decoders compare the real size with the expected one before they write into a buffer of that
 * size.
 */
#include "PictureFile.h"

#include "engine/ImageHeader.h"
#include "engine/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine::picturefile {

namespace {

// Enough for a PNG header and for the frame header of the JPEG files that cameras and we write.
constexpr std::size_t kHeaderBytes = 64 * 1024;

// A file that cannot be opened or has fewer than 8 bytes counts as no PNG. The callers then pass
// it to decodeOther, which supplies the error text.
bool isPng(const std::string& path) {
    unsigned char signature[8] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool ok = std::fread(signature, 1, sizeof signature, file) == sizeof signature;
    std::fclose(file);
    return ok && png_sig_cmp(signature, 0, sizeof signature) == 0;
}

struct PngFailure {
    char message[200] = {};
};

// libpng requires that an error handler does not return. The message is copied before the jump,
// cut to 199 characters if need be, into a struct that lives in the caller's frame and so survives
// it.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {} // e.g. a colour profile that we do not use

// Only plain C data lives in this frame: libpng leaves it by longjmp on a broken file.
bool readPng(std::FILE* file, int width, int height, unsigned char* pixels, int pitch, PngFailure& failure) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, pngError, pngWarning);
    if (!png) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass; an error in a later libpng call comes back here with 1,
    // which makes this the one cleanup path. Neither pointer is assigned between setjmp and the
    // last call that can fail, so both still hold their values after the jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // The rows go into a buffer made for width x height, so a larger picture would be written past
    // its end.
    if (static_cast<int>(png_get_image_width(png, info)) != width ||
        static_cast<int>(png_get_image_height(png, info)) != height)
        png_error(png, "the picture is no longer the size it declared");
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // Whatever the file holds, 8-bit red, green, blue and alpha come out, as SDL_image reads them.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        // kPixelFormat (ARGB8888) is one 32-bit word per pixel: B, G, R, A bytes on little-endian machines.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    png_set_bgr(png);
    // The filler supplies an opaque alpha byte to pixels that have none; alpha from the file or
    // from tRNS is kept.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
    png_set_swap_alpha(png);
    png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
#endif
    // This must come before png_read_update_info. An interlaced picture takes 7 passes over the
    // same rows, each adding pixels to those already there, so the buffer must stay untouched
    // between passes; other pictures take one.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the conversions a row must be 4 bytes per pixel, such as 400 for a width of 100. The
    // pitch may be larger and only spaces the rows.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "unexpected row layout");
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_read_row(png, pixels + static_cast<std::ptrdiff_t>(y) * pitch, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The file is opened and closed here, outside the frame that libpng may leave by a jump, so it is
// closed on failure too.
bool decodePng(const std::string& path, int width, int height, void* pixels, int pitch, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    PngFailure failure;
    const bool ok = readPng(file, width, height, static_cast<unsigned char*>(pixels), pitch, failure);
    std::fclose(file);
    if (!ok) error = failure.message;
    return ok;
}

// The caller owns the returned surface. A picture already in the wanted format is handed on
// without a second copy.
SDL_Surface* decodeOther(const std::string& path, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return nullptr;
    }
    if (loaded->format->format == Texture2D::kPixelFormat) return loaded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, Texture2D::kPixelFormat, 0);
    SDL_FreeSurface(loaded);
    if (!converted) error = SDL_GetError();
    return converted;
}

} // namespace

bool readSize(const std::string& path, int& width, int& height) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::string head(kHeaderBytes, '\0');
    // Cut to the bytes really read, so that the header parsers do not take padding for file
    // content in a short file.
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    return readDeclaredImageSize(head.data(), head.size(), width, height) && width > 0 && height > 0;
}

SDL_Surface* decode(const std::string& path, std::string& error) {
    int width = 0, height = 0;
    // A PNG whose size cannot be read, or is zero, also goes to SDL_image, which then decodes it
    // or gives the reason.
    if (!isPng(path) || !readSize(path, width, height)) return decodeOther(path, error);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, Texture2D::kPixelFormat);
    if (!surface) {
        error = SDL_GetError();
        return nullptr;
    }
    if (!decodePng(path, width, height, surface->pixels, surface->pitch, error)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool decodeInto(const std::string& path, int width, int height, void* pixels, int pitch, std::string& error) {
    if (isPng(path)) return decodePng(path, width, height, pixels, pitch, error);
    SDL_Surface* surface = decodeOther(path, error);
    if (!surface) return false;
    // The size is compared before converting because the caller's buffer has room for exactly
    // width x height pixels.
    const bool fits = surface->w == width && surface->h == height;
    if (fits)
        SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                          Texture2D::kPixelFormat, pixels, pitch);
    else
        error = "the picture is no longer the size it declared";
    SDL_FreeSurface(surface);
    return fits;
}

} // namespace engine::picturefile
