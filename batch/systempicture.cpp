// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/systempicture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/records.h"
#include "draw/drawrun.h"
#include "formats/cp437.h"
#include "pc/graphics.h"
#include "tav_version.h"

namespace {

constexpr int StepsOffset = 1 + SystemDesignBytes;
constexpr int FlagsOffset = StepsOffset + 8;
constexpr int PaletteOffset = FlagsOffset + 1;
// Ties the offsets to the published chunk size: if the stored size of a system changed, the build
// would stop here instead of shifting the fields after it.
static_assert(PaletteOffset + 768 == SystemChunkBytes);

// Shortened for people to read; decodeSystemChunk takes its values from the chunk and not from
// this text.
std::string realText(real80 v) {
    return formatReal80(v, 'g', 10);
}

}  // namespace

PngExtras systemPictureExtras(const PictureSystem& picture) {
    PngChunk chunk;
    // Five bytes are the four letters and the closing zero. Comparisons of the type elsewhere look
    // at the four letters.
    std::memcpy(chunk.type, SystemChunkType, 5);
    chunk.bytes.assign(SystemChunkBytes, 0);
    uint8_t* b = chunk.bytes.data();
    b[0] = SystemChunkVersion;
    encodeSystemDesign(picture.design, b + 1);
    // Lowest byte first, whatever the machine's own order: 1000 steps (0x3E8) are stored as E8 03
    // and six zeros.
    for (int i = 0; i < 8; ++i) b[StepsOffset + i] = uint8_t(picture.steps >> (8 * i));
    b[FlagsOffset] = picture.zoomed ? 1 : 0;
    std::memcpy(b + PaletteOffset, picture.palette, 768);

    PngExtras extras;
    extras.chunks.push_back(std::move(chunk));
    extras.texts.push_back({"Software", std::string("T.A.V. ") + TavVersion});
    // The note is kept in code page 437, so its accented and line-drawing characters must be
    // converted for the text chunk.
    extras.texts.push_back({"Title", cp437TextToUtf8(picture.design.params.note.text())});
    extras.texts.push_back({"Description", describeSystem(picture.design, picture.steps, picture.zoomed)});
    return extras;
}

// The version is tested before the size, so a chunk of another version is reported as such even if
// its length differs too. The size is tested before any field beyond the first byte is read. The
// picture is not touched until all checks have passed.
bool decodeSystemChunk(const PngChunk& chunk, PictureSystem& picture, std::string& error) {
    if (std::memcmp(chunk.type, SystemChunkType, 4) != 0) {
        error = "not a system chunk";
        return false;
    }
    if (chunk.bytes.empty() || chunk.bytes[0] != SystemChunkVersion) {
        error = "its system chunk has an unknown version";
        return false;
    }
    if (chunk.bytes.size() != size_t(SystemChunkBytes)) {
        error = "its system chunk holds " + std::to_string(chunk.bytes.size()) + " bytes instead of " +
                std::to_string(SystemChunkBytes);
        return false;
    }
    const uint8_t* b = chunk.bytes.data();
    // Any bit besides bit 0 is refused, since its meaning for the drawing would be unknown.
    if (b[FlagsOffset] > 1) {
        error = "its system chunk has unknown flags";
        return false;
    }
    decodeSystemDesign(b + 1, picture.design);
    picture.steps = 0;
    // Each byte is widened to 64 bits before the shift; as an int it could not be shifted by 32 or
    // more. The bytes are combined with OR, hence the reset to 0 above.
    for (int i = 0; i < 8; ++i) picture.steps |= uint64_t(b[StepsOffset + i]) << (8 * i);
    picture.zoomed = b[FlagsOffset] & 1;
    std::memcpy(picture.palette, b + PaletteOffset, 768);
    return true;
}

bool readPictureSystem(const std::string& path, PictureSystem& picture, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // The result is kept so that the file is closed whether or not the reading succeeded.
    bool read = readPictureSystem(f, path, picture, error);
    std::fclose(f);
    return read;
}

bool readPictureSystem(std::FILE* file, const std::string& path, PictureSystem& picture, std::string& error) {
    IndexedPicture png;
    std::string why;
    if (!readIndexedPng(file, png, why)) {
        error = path + ": " + why;
        return false;
    }
    // The first chunk of this type decides. If it is damaged the picture is refused, and no later
    // chunk is tried; chunks of other types are passed over.
    for (const PngChunk& chunk : png.chunks) {
        if (std::memcmp(chunk.type, SystemChunkType, 4) != 0) continue;
        if (!decodeSystemChunk(chunk, picture, why)) {
            error = path + ": " + why;
            return false;
        }
        return true;
    }
    error = path + ": the picture carries no system (no \"taVs\" chunk)";
    return false;
}

std::string describeSystem(const SystemDesign& d, uint64_t steps, bool zoomed) {
    const DrawParameters& p = d.params;
    // lastBody is an index from 0, and the suns are what the planets leave: lastBody 9 with 8
    // planets means 10 bodies and 2 suns.
    int bodies = d.lastBody + 1, planets = d.planetCount, suns = bodies - planets;
    std::string s = drawFunctionName(p.drawFunction) + " draw function, " + resolutionName(p.videoMode) +
                    (videoModeDepth(p.videoMode) == 256 ? "x256" : "x16") + ", " + std::to_string(suns) +
                    (suns == 1 ? " sun and " : " suns and ") + std::to_string(planets) +
                    (planets == 1 ? " planet" : " planets");
    s += ", G " + realText(p.g) + ", radius ratio " + realText(p.radiusRatio) + ", maximum planet velocity " +
         realText(p.maxPlanetVelocity) + ", colour rate " + realText(p.colorRate) + ", time step " + realText(p.dt);
    // Any letter other than 'Y' reads as free.
    s += p.lockSuns == 'Y' ? ", suns locked" : ", suns free";
    if (zoomed)
        s += ", in the view window (" + realText(p.view.x1) + ", " + realText(p.view.y1) + ") to (" +
             realText(p.view.x2) + ", " + realText(p.view.y2) + ")";
    s += ", " + std::to_string(steps) + (steps == 1 ? " step" : " steps");
    return s;
}

// Takes the stored design and not the run's working copy, because a redrawing has to begin from
// the start of the drawing. With no run shown, the design stays as PictureSystem initialises it
// and the steps stay 0, but the palette still comes from the screen.
PngExtras shownPictureExtras() {
    PictureSystem picture;
    if (const DrawRun* run = shownDrawRun()) {
        picture.design = run->session.settings.design;
        picture.steps = run->steps;
        picture.zoomed = run->zoomedRun;
    }
    std::memcpy(picture.palette, graphics.palette, 768);
    return systemPictureExtras(picture);
}
