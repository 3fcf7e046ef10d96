// SPDX-License-Identifier: GPL-3.0-or-later
// How much a terminal's cells resemble a picture. Reads what a terminal was sent (escape
// sequences and text, e.g. `tmux capture-pane -e -p`), lets libvterm play it on a screen of the
// given size, turns each cell of the picture's box back into its mean brightness (the share of
// the cell its symbol covers, in the foreground colour, the rest in the background colour) and
// compares it with the mean brightness of the picture's pixels under that cell.
//
//   mosaic_fidelity PICTURE.png BYTES COLUMNS ROWS LEFT TOP BOXCOLUMNS BOXROWS
//
// prints the mean and the 95th percentile of the absolute difference per cell (0..255) and the
// share of cells lit (brighter than 8) in the picture and on the terminal.
#include <png.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

double luma(int r, int g, int b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

// The share of a cell that the symbol lights, by the symbol's definition in Unicode; -1 for a
// symbol whose shape is not a matter of geometry.
double coverage(uint32_t c) {
    if (c == 0 || c == ' ' || c == 0x2800) return 0;
    if (c == 0x2588) return 1;
    if (c >= 0x2581 && c <= 0x2587) return (c - 0x2580) / 8.0;  // lower eighths
    if (c >= 0x2589 && c <= 0x258F) return (0x2590 - c) / 8.0;  // left eighths
    switch (c) {
        case 0x2580: case 0x2584: case 0x258C: case 0x2590: case 0x259A: case 0x259E: return 0.5;
        case 0x2594: case 0x2595: return 1 / 8.0;                  // upper and right eighth
        case 0x2596: case 0x2597: case 0x2598: case 0x259D: return 0.25;
        case 0x2599: case 0x259B: case 0x259C: case 0x259F: return 0.75;
        case 0x2591: return 0.25;
        case 0x2592: return 0.5;
        case 0x2593: return 0.75;
    }
    if (c >= 0x1FB00 && c <= 0x1FB3B) {  // sextants: patterns 1..62 but for 21 (▌) and 42 (▐)
        int n = int(c - 0x1FB00) + 1;
        if (n >= 21) ++n;
        if (n >= 42) ++n;
        return __builtin_popcount(unsigned(n)) / 6.0;
    }
    if (c > 0x2800 && c <= 0x28FF) return -2;  // braille: dots, counted apart
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr, "usage: %s PICTURE.png BYTES COLUMNS ROWS LEFT TOP BOXCOLUMNS BOXROWS\n", argv[0]);
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return 2;
    int width = int(image.width), height = int(image.height);
    std::ifstream in(argv[2], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int columns = std::atoi(argv[3]), rows = std::atoi(argv[4]), left = std::atoi(argv[5]), top = std::atoi(argv[6]),
        boxColumns = std::atoi(argv[7]), boxRows = std::atoi(argv[8]);

    // What the picture has under each cell of the box.
    std::vector<double> want(size_t(boxColumns) * boxRows, 0), count(want.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t cell = size_t(y * boxRows / height) * boxColumns + size_t(x * boxColumns / width);
            const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            want[cell] += luma(p[0], p[1], p[2]);
            count[cell] += 1;
        }
    for (size_t i = 0; i < want.size(); ++i) want[i] /= count[i];

    // What the terminal shows there. A capture has lines without carriage returns, and its last
    // line break would scroll the screen.
    while (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
    std::string fed;
    for (char c : bytes) {
        if (c == '\n') fed += '\r';
        fed += c;
    }
    VTerm* vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    vterm_input_write(vt, fed.data(), fed.size());
    std::vector<double> errors;
    int unknown = 0, litWant = 0, litShown = 0;
    for (int row = 0; row < boxRows; ++row)
        for (int col = 0; col < boxColumns; ++col) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{top + row, left + col}, &cell);
            VTermColor fg = cell.fg, bg = cell.bg;
            vterm_screen_convert_color_to_rgb(screen, &fg);
            vterm_screen_convert_color_to_rgb(screen, &bg);
            double f = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? 170 : luma(fg.rgb.red, fg.rgb.green, fg.rgb.blue);
            double b = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? 0 : luma(bg.rgb.red, bg.rgb.green, bg.rgb.blue);
            if (cell.attrs.reverse) std::swap(f, b);
            double share = coverage(cell.chars[0]);
            if (share == -2) share = __builtin_popcount(cell.chars[0] - 0x2800) / 32.0;  // a dot: 1/32 of a cell
            if (share < 0) {
                ++unknown;
                share = 0.5;
            }
            double shown = share * f + (1 - share) * b, w = want[size_t(row) * boxColumns + col];
            errors.push_back(std::abs(shown - w));
            litWant += w > 8;
            litShown += shown > 8;
        }
    vterm_free(vt);
    double sum = 0;
    for (double e : errors) sum += e;
    std::sort(errors.begin(), errors.end());
    std::printf("mean %.2f p95 %.2f lit-picture %.3f lit-terminal %.3f unknown-symbols %d\n", sum / errors.size(),
                errors[errors.size() * 95 / 100], double(litWant) / errors.size(), double(litShown) / errors.size(),
                unknown);
    return 0;
}
