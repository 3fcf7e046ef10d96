// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/records.h"

#include <cstring>

#include "model/realcodec.h"

namespace {

// A body is six reals of 10 file bytes each. In memory a real80 takes 16, so these offsets cannot
// come from sizeof or offsetof.
constexpr int BodyBytes = 60;
constexpr int LastBodyOffset = 6060;
constexpr int ParamsOffset = 6062;
// The nine reals of the parameters come first: 6062 + 9 * 10 = 6152. None of the assertions below
// covers this sum.
constexpr int VideoModeOffset = 6152;
constexpr int NoteOffset = 6155;
constexpr int DataPathOffset = 6230;
// The assertions chain the offsets to the record sizes, a text counting its length byte: 6155 + 51
// = 6206, 24 + 6206 = 6230, 6230 + 41 = 6271.
static_assert(MaxBodies * BodyBytes == LastBodyOffset);
static_assert(NoteOffset + 51 == SystemDesignBytes);
static_assert(SettingsDesignOffset + SystemDesignBytes == DataPathOffset);
static_assert(DataPathOffset + 41 == SettingsBytes);

template <int N>
void putText(const FixedText<N>& t, uint8_t* out) {
    out[0] = t.length;
    // Copies the whole capacity, not just the characters in use, so the field has a fixed size and
    // leftover bytes survive a round trip.
    std::memcpy(out + 1, t.chars, N);
}

template <int N>
void getText(const uint8_t* in, FixedText<N>& t) {
    // Stored unclamped, so encoding again gives the same byte; the copy below is bounded by N,
    // whatever the length says.
    t.length = in[0];
    std::memcpy(t.chars, in + 1, N);
}

}  // namespace

void encodeSystemDesign(const SystemDesign& d, uint8_t* out) {
    // Unused slots are written too, whatever lastBody says, which keeps the later offsets fixed.
    for (int k = 0; k < MaxBodies; ++k) {
        const Body& b = d.bodies[k];
        uint8_t* p = out + k * BodyBytes;
        encodeReal(b.mass, p + 0);
        encodeReal(b.radius, p + 10);
        encodeReal(b.x, p + 20);
        encodeReal(b.y, p + 30);
        encodeReal(b.vx, p + 40);
        encodeReal(b.vy, p + 50);
    }
    out[LastBodyOffset] = d.lastBody;
    out[LastBodyOffset + 1] = d.planetCount;
    const DrawParameters& p = d.params;
    // Offsets from q are relative to 6062, so view.x1 at q + 40 lands on byte 6102.
    uint8_t* q = out + ParamsOffset;
    encodeReal(p.g, q + 0);
    encodeReal(p.radiusRatio, q + 10);
    encodeReal(p.maxPlanetVelocity, q + 20);
    encodeReal(p.colorRate, q + 30);
    encodeReal(p.view.x1, q + 40);
    encodeReal(p.view.y1, q + 50);
    encodeReal(p.view.x2, q + 60);
    encodeReal(p.view.y2, q + 70);
    encodeReal(p.dt, q + 80);
    out[VideoModeOffset] = p.videoMode;
    out[VideoModeOffset + 1] = p.drawFunction;
    out[VideoModeOffset + 2] = p.lockSuns;
    putText(p.note, out + NoteOffset);
}

// Mirrors encodeSystemDesign field for field, so a layout change must be made in both. Nothing is
// range-checked: lastBody may arrive as 255 though the slots end at 100, so bound it before
// indexing.
void decodeSystemDesign(const uint8_t* in, SystemDesign& d) {
    for (int k = 0; k < MaxBodies; ++k) {
        Body& b = d.bodies[k];
        const uint8_t* p = in + k * BodyBytes;
        decodeReal(p + 0, b.mass);
        decodeReal(p + 10, b.radius);
        decodeReal(p + 20, b.x);
        decodeReal(p + 30, b.y);
        decodeReal(p + 40, b.vx);
        decodeReal(p + 50, b.vy);
    }
    d.lastBody = in[LastBodyOffset];
    d.planetCount = in[LastBodyOffset + 1];
    DrawParameters& p = d.params;
    const uint8_t* q = in + ParamsOffset;
    decodeReal(q + 0, p.g);
    decodeReal(q + 10, p.radiusRatio);
    decodeReal(q + 20, p.maxPlanetVelocity);
    decodeReal(q + 30, p.colorRate);
    decodeReal(q + 40, p.view.x1);
    decodeReal(q + 50, p.view.y1);
    decodeReal(q + 60, p.view.x2);
    decodeReal(q + 70, p.view.y2);
    decodeReal(q + 80, p.dt);
    p.videoMode = in[VideoModeOffset];
    p.drawFunction = in[VideoModeOffset + 1];
    p.lockSuns = in[VideoModeOffset + 2];
    getText(in + NoteOffset, p.note);
}

void encodeSettings(const Settings& s, uint8_t* out) {
    std::memcpy(out, s.monoScheme.slots, ColorSchemeSlots);
    // The two schemes must together fill the 24 bytes before SettingsDesignOffset.
    std::memcpy(out + ColorSchemeSlots, s.colorScheme.slots, ColorSchemeSlots);
    encodeSystemDesign(s.design, out + SettingsDesignOffset);
    putText(s.dataPath, out + DataPathOffset);
}

void decodeSettings(const uint8_t* in, Settings& s) {
    std::memcpy(s.monoScheme.slots, in, ColorSchemeSlots);
    std::memcpy(s.colorScheme.slots, in + ColorSchemeSlots, ColorSchemeSlots);
    // The design decoder counts from its own start, so lastBody is read from settings byte 24 +
    // 6060 = 6084.
    decodeSystemDesign(in + SettingsDesignOffset, s.design);
    getText(in + DataPathOffset, s.dataPath);
}
