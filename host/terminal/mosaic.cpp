// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/mosaic.h"

#include <chafa.h>

#include <map>
#include <tuple>

#include "formats/cp437.h"

namespace {

ChafaSymbolTags tagsOf(MosaicSymbols symbols) {
    int tags = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
               CHAFA_SYMBOL_TAG_QUAD;
    if (symbols == MosaicSymbols::Fine) tags |= CHAFA_SYMBOL_TAG_SEXTANT | CHAFA_SYMBOL_TAG_BRAILLE;
    return ChafaSymbolTags(tags);
}

void appendColour(std::string& out, uint32_t rgb, bool background, ColourDepth depth) {
    if (depth == ColourDepth::TrueColour) {
        out += background ? "48;2;" : "38;2;";
        out += std::to_string(rgb >> 16) + ';' + std::to_string((rgb >> 8) & 0xFF) + ';' + std::to_string(rgb & 0xFF);
        return;
    }
    if (depth == ColourDepth::Ansi256) {
        out += (background ? "48;5;" : "38;5;") + std::to_string(rgb & 0xFF);
        return;
    }
    int ansi = int(rgb & 15);
    out += std::to_string((background ? (ansi < 8 ? 40 : 100) : (ansi < 8 ? 30 : 90)) + (ansi & 7));
}

}  // namespace

void buildMosaic(const uint8_t* rgba, int width, int height, int columns, int rows, MosaicSymbols symbols,
                 ColourDepth depth, Mosaic& out) {
    // In 256 colours the cells' colours are chosen in true colour, then the nearest of the cube
    // taken (nearestXterm256Colour): libchafa's 240 colours turn every dim colour grey.
    bool indexed = depth == ColourDepth::Ansi16;
    // Canvases are made once for each size and kind, and drawn again for each picture: making
    // one prepares its symbols anew, which costs more than drawing a few cells (a frame rebuilds
    // only its changed cells, a few at a time).
    static std::map<std::tuple<int, int, int, int>, ChafaCanvas*> canvases;
    ChafaCanvas*& canvas = canvases[{columns, rows, int(symbols), int(depth)}];
    if (!canvas) {
        ChafaSymbolMap* map = chafa_symbol_map_new();
        chafa_symbol_map_add_by_tags(map, tagsOf(symbols));
        ChafaCanvasConfig* config = chafa_canvas_config_new();
        chafa_canvas_config_set_geometry(config, columns, rows);
        chafa_canvas_config_set_canvas_mode(config, indexed ? CHAFA_CANVAS_MODE_INDEXED_16 : CHAFA_CANVAS_MODE_TRUECOLOR);
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
        chafa_canvas_config_set_symbol_map(config, map);
        chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_AVERAGE);
        // In 16 colours the dim colours of sparse trails have no near colour: error diffusion
        // shows them as a scatter of the nearest bright ones, as dense as they are bright.
        chafa_canvas_config_set_dither_mode(config, indexed ? CHAFA_DITHER_MODE_DIFFUSION : CHAFA_DITHER_MODE_NONE);
        chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
        chafa_canvas_config_set_work_factor(config, symbols == MosaicSymbols::Fine ? 0.2f : 1.0f);
        canvas = chafa_canvas_new(config);
        chafa_canvas_config_unref(config);
        chafa_symbol_map_unref(map);
    }
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba, width, height, width * 4);
    out.columns = columns;
    out.rows = rows;
    out.cells.resize(size_t(columns) * rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            MosaicCell& cell = out.cells[size_t(y) * columns + x];
            gint fg = 0, bg = 0;
            if (indexed) chafa_canvas_get_raw_colors_at(canvas, x, y, &fg, &bg);
            else chafa_canvas_get_colors_at(canvas, x, y, &fg, &bg);
            cell.symbol = chafa_canvas_get_char_at(canvas, x, y);
            cell.foreground = fg < 0 ? 0 : uint32_t(fg) & 0xFFFFFF;
            cell.background = bg < 0 ? 0 : uint32_t(bg) & 0xFFFFFF;
            if (depth == ColourDepth::Ansi256) {
                cell.foreground = uint32_t(nearestXterm256Colour(cell.foreground));
                cell.background = uint32_t(nearestXterm256Colour(cell.background));
            }
        }
}

void appendMosaicChanges(std::string& out, const Mosaic* shown, const Mosaic& now, int left, int top,
                         ColourDepth depth) {
    if (shown && (shown->columns != now.columns || shown->rows != now.rows)) shown = nullptr;
    for (int y = 0; y < now.rows; ++y) {
        int atColumn = -1;
        uint32_t lastForeground = 0x1000000, lastBackground = 0x1000000;  // none yet on this row
        for (int x = 0; x < now.columns; ++x) {
            size_t i = size_t(y) * now.columns + x;
            const MosaicCell& cell = now.cells[i];
            if (shown && shown->cells[i] == cell) continue;
            if (x != atColumn)
                out += "\x1b[" + std::to_string(top + y + 1) + ';' + std::to_string(left + x + 1) + 'H';
            bool space = cell.symbol == ' ';  // shows its background only
            bool newForeground = !space && cell.foreground != lastForeground, newBackground = cell.background != lastBackground;
            if (newForeground || newBackground) {
                out += "\x1b[";
                if (newForeground) appendColour(out, cell.foreground, false, depth);
                if (newForeground && newBackground) out += ';';
                if (newBackground) appendColour(out, cell.background, true, depth);
                out += 'm';
                if (newForeground) lastForeground = cell.foreground;
                lastBackground = cell.background;
            }
            appendUtf8(out, cell.symbol);
            atColumn = x + 1;
        }
    }
}
