// SPDX-License-Identifier: GPL-3.0-or-later
// The colour scheme: the twelve bytes of attributes and characters that every window of the
// user interface is drawn with, as the settings record stores two of them.
#pragma once

#include <cstdint>

constexpr int ColorSchemeSlots = 12;

enum SchemeSlot : uint8_t {
    BackgroundSlot = 0, WindowBackgroundSlot, ActiveWindowSlot, InactiveWindowSlot, WindowShadowSlot,
    ReverseSlot, LightSlot, BlinkSlot, ExtraSlot, NotesSlot, DesktopCharSlot, IndicatorCharSlot,
};

// Slots 0..9 are attributes, 10 and 11 characters.
struct ColorScheme {
    uint8_t slots[ColorSchemeSlots] = {};

    uint8_t background() const { return slots[BackgroundSlot]; }
    uint8_t windowBackground() const { return slots[WindowBackgroundSlot]; }
    uint8_t activeWindow() const { return slots[ActiveWindowSlot]; }
    uint8_t inactiveWindow() const { return slots[InactiveWindowSlot]; }
    uint8_t windowShadow() const { return slots[WindowShadowSlot]; }
    uint8_t reverse() const { return slots[ReverseSlot]; }
    uint8_t light() const { return slots[LightSlot]; }
    uint8_t blink() const { return slots[BlinkSlot]; }
    uint8_t extra() const { return slots[ExtraSlot]; }
    uint8_t notes() const { return slots[NotesSlot]; }
    uint8_t desktopChar() const { return slots[DesktopCharSlot]; }
    uint8_t indicatorChar() const { return slots[IndicatorCharSlot]; }
};

constexpr ColorScheme DefaultMonoScheme = {{0x70, 0x07, 0x0F, 0x07, 0x07, 0x70, 0x0F, 0x8F, 0x01, 0x70, 0xD8, 0xAF}};
constexpr ColorScheme DefaultColorScheme = {{0x30, 0x07, 0x1B, 0x19, 0x03, 0x2A, 0x0E, 0x8F, 0x7B, 0x1F, 0xD8, 0xAF}};
