// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/gif.h"

#include <gif_lib.h>


namespace {

// giflib writes through this into the caller's file (giflib's own open gives it mode 0600).
int writeToFile(GifFileType* gif, const GifByteType* bytes, int length) {
    // A count short of length tells giflib that the write failed.
    return int(std::fwrite(bytes, 1, size_t(length), static_cast<std::FILE*>(gif->UserData)));
}

// The code comes by value, so callers can pass a.gif->Error although the drop frees a.gif.
// GifErrorString gives null for a code it does not know, hence the general message.
bool gifFailed(GifAnimation& a, std::string& error, int code) {
    error = GifErrorString(code) ? GifErrorString(code) : "cannot write the animation";
    dropGifAnimation(a);
    return false;
}

}  // namespace

bool openGifAnimation(GifAnimation& a, std::FILE* file, int width, int height, const uint8_t (*palette)[3],
                      std::string& error) {
    // Overwrites the handle without closing it, so a must not hold an open animation.
    a = GifAnimation{};
    a.width = width;
    a.height = height;
    int code = 0;
    a.gif = EGifOpen(file, writeToFile, &code);
    if (!a.gif) return gifFailed(a, error, code);
    // Extension blocks need GIF89a, and the version goes out with the screen descriptor, so it is
    // set first.
    EGifSetGifVersion(a.gif, true);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette[i][0], palette[i][1], palette[i][2]};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    bool ok = map && EGifPutScreenDesc(a.gif, width, height, 8, 0, map) == GIF_OK;
    // giflib keeps its own copy of the map, so this one is freed whether or not the call
    // succeeded.
    GifFreeMapObject(map);
    // Shown over and over.
    const uint8_t loop[3] = {1, 0, 0};
    // The 3-byte block is the sub-block number 1 and a 16-bit repeat count, where 0 means without
    // end.
    ok = ok && EGifPutExtensionLeader(a.gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(a.gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(a.gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(a.gif) == GIF_OK;
    if (!ok) return gifFailed(a, error, a.gif->Error);
    return true;
}

bool addGifImage(GifAnimation& a, const uint8_t* pixels, int delayCs, std::string& error) {
    int left = 0, top = 0, right = a.width - 1, bottom = a.height - 1;
    // The first image has nothing to be compared with and covers the whole picture.
    if (!a.previous.empty()) {
        // The rectangle of the pixels that changed since the last image (one pixel if none).
        left = a.width, top = a.height, right = -1, bottom = -1;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                size_t i = size_t(y) * a.width + x;
                if (pixels[i] == a.previous[i]) continue;
                if (x < left) left = x;
                if (x > right) right = x;
                if (y < top) top = y;
                if (y > bottom) bottom = y;
            }
        // right is still -1 when no pixel differs. The one-pixel image is written all the same, as
        // it carries the delay.
        if (right < 0) left = right = top = bottom = 0;
    }
    GraphicsControlBlock control{};
    // Each image must stay on screen, because the next one holds only its changed rectangle.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delayCs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    // Changes at (3, 5) and (7, 6) give a rectangle 5 wide and 2 high.
    int w = right - left + 1;
    bool ok = EGifPutExtension(a.gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
              EGifPutImageDesc(a.gif, left, top, w, bottom - top + 1, false, nullptr) == GIF_OK;
    for (int y = top; ok && y <= bottom; ++y)
        ok = EGifPutLine(a.gif, const_cast<GifPixelType*>(&pixels[size_t(y) * a.width + left]), w) == GIF_OK;
    if (!ok) return gifFailed(a, error, a.gif->Error);
    a.previous.assign(pixels, pixels + size_t(a.width) * a.height);
    return true;
}

bool closeGifAnimation(GifAnimation& a, std::string& error) {
    int code = 0;
    GifFileType* gif = a.gif;
    // Cleared before the close, which frees the handle even when it fails; otherwise the drop in
    // gifFailed would close it a second time.
    a.gif = nullptr;
    return EGifCloseFile(gif, &code) == GIF_OK || gifFailed(a, error, code);
}

void dropGifAnimation(GifAnimation& a) {
    if (!a.gif) return;
    int ignored;
    EGifCloseFile(a.gif, &ignored);
    a.gif = nullptr;
}
