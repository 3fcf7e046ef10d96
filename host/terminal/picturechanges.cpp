// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/terminal/picturechanges.h"

#include <algorithm>
#include <cstring>

namespace {

// Calls changedRun(y, x0, x1) for each row y of the screen that differs from `before`, with
// the first and last pixel that differ.
template <typename Run>
void forEachChangedRow(const uint8_t* before, const uint8_t* now, int width, int height, Run changedRun) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = before + size_t(y) * width;
        const uint8_t* b = now + size_t(y) * width;
        if (std::memcmp(a, b, size_t(width)) == 0) continue;
        int x0 = 0, x1 = width - 1;
        while (a[x0] == b[x0]) ++x0;
        while (a[x1] == b[x1]) --x1;
        changedRun(y, x0, x1);
    }
}

// The cell of n along a side of `length` pixels that holds pixel x: the last cell c whose first
// pixel, c × length / n rounded down, is at or before x.
int cellOf(int x, int length, int n) { return int((((long long)x + 1) * n - 1) / length); }

// Whether the frame is new as a whole; the screen and palette are kept for the next one.
bool keepScreen(CellChanges& c, int sourceWidth, int sourceHeight, const uint8_t (*palette)[3], int columns, int rows) {
    size_t count = size_t(sourceWidth) * sourceHeight;
    bool whole = c.sourceWidth != sourceWidth || c.sourceHeight != sourceHeight || c.columns != columns ||
                 c.rows != rows || c.screen.size() != count || std::memcmp(c.palette, palette, sizeof c.palette) != 0;
    c.sourceWidth = sourceWidth;
    c.sourceHeight = sourceHeight;
    c.columns = columns;
    c.rows = rows;
    std::memcpy(c.palette, palette, sizeof c.palette);
    c.changed.assign(size_t(columns) * rows, whole ? 1 : 0);
    return whole;
}

// The spans of an axis of `length` picture pixels over `sourceLength` screen pixels.
void spans(int sourceLength, int length, std::vector<int>& from, std::vector<int>& to, std::vector<int>& first,
           std::vector<int>& last) {
    from.resize(size_t(length));
    to.resize(size_t(length));
    first.assign(size_t(sourceLength), length);
    last.assign(size_t(sourceLength), -1);
    for (int i = 0; i < length; ++i) {
        // Spans that do not overlap: each screen pixel shows in one picture pixel when shrinking.
        long long a = (long long)i * sourceLength / length, b = (long long)(i + 1) * sourceLength / length;
        from[size_t(i)] = int(a);
        to[size_t(i)] = int(std::max(b, a + 1));
        for (int s = from[size_t(i)]; s < to[size_t(i)]; ++s) {
            first[size_t(s)] = std::min(first[size_t(s)], i);
            last[size_t(s)] = std::max(last[size_t(s)], i);
        }
    }
}

}  // namespace

bool takeScreen(CellChanges& c, const uint8_t* screen, int sourceWidth, int sourceHeight, const uint8_t (*palette)[3],
                int columns, int rows) {
    bool whole = keepScreen(c, sourceWidth, sourceHeight, palette, columns, rows);
    if (!whole)
        forEachChangedRow(c.screen.data(), screen, sourceWidth, sourceHeight, [&](int y, int x0, int x1) {
            int row = cellOf(y, sourceHeight, rows);
            int c0 = cellOf(x0, sourceWidth, columns), c1 = cellOf(x1, sourceWidth, columns);
            uint8_t* marks = &c.changed[size_t(row) * columns];
            marks[c0] = marks[c1] = 1;
            // The cells between hold a change only where their own pixels differ: two dots far
            // apart on one line of pixels leave the cells between them as they are.
            const uint8_t* before = c.screen.data() + size_t(y) * sourceWidth;
            const uint8_t* now = screen + size_t(y) * sourceWidth;
            for (int column = c0 + 1; column < c1; ++column) {
                if (marks[column]) continue;
                int from = int((long long)column * sourceWidth / columns), to = int((long long)(column + 1) * sourceWidth / columns);
                if (std::memcmp(before + from, now + from, size_t(to - from)) != 0) marks[column] = 1;
            }
        });
    c.screen.assign(screen, screen + size_t(sourceWidth) * sourceHeight);
    return whole;
}

bool takeScaledScreen(ScaledPicture& p, const uint8_t* screen, int sourceWidth, int sourceHeight,
                      const uint8_t (*palette)[3], int width, int height, int cellWidth, int cellHeight) {
    CellChanges& c = p.changes;
    int columns = (width + cellWidth - 1) / cellWidth, rows = (height + cellHeight - 1) / cellHeight;
    bool whole = keepScreen(c, sourceWidth, sourceHeight, palette, columns, rows) || p.width != width ||
                 p.height != height || p.cellWidth != cellWidth || p.cellHeight != cellHeight;
    // The picture pixels from x0 to x1 and from y0 to y1 made again from the screen; the cells
    // of those that change are marked.
    auto pick = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            uint8_t* out = &p.pixels[size_t(y) * width];
            for (int x = x0; x <= x1; ++x) {
                uint32_t best = 0;
                for (int sy = p.fromY[size_t(y)]; sy < p.toY[size_t(y)]; ++sy) {
                    const uint8_t* line = screen + size_t(sy) * sourceWidth;
                    for (int sx = p.fromX[size_t(x)]; sx < p.toX[size_t(x)]; ++sx) best = std::max(best, p.rank[line[sx]]);
                }
                uint8_t index = uint8_t(best & 0xFF);
                if (out[x] != index) {
                    out[x] = index;
                    c.changed[size_t(y / cellHeight) * columns + x / cellWidth] = 1;
                }
            }
        }
    };
    if (whole) {
        p.width = width;
        p.height = height;
        p.cellWidth = cellWidth;
        p.cellHeight = cellHeight;
        spans(sourceWidth, width, p.fromX, p.toX, p.firstX, p.lastX);
        spans(sourceHeight, height, p.fromY, p.toY, p.firstY, p.lastY);
        // Brightness as the eye weighs it; the index breaks ties and is what the rank gives back.
        for (int i = 0; i < 256; ++i)
            p.rank[i] = uint32_t(palette[i][0] * 299 + palette[i][1] * 587 + palette[i][2] * 114) << 8 | uint32_t(i);
        p.pixels.assign(size_t(width) * height, 0);
        pick(0, width - 1, 0, height - 1);
        std::fill(c.changed.begin(), c.changed.end(), 1);
    } else {
        forEachChangedRow(c.screen.data(), screen, sourceWidth, sourceHeight, [&](int y, int x0, int x1) {
            if (p.firstY[size_t(y)] <= p.lastY[size_t(y)] && p.firstX[size_t(x0)] <= p.lastX[size_t(x1)])
                pick(p.firstX[size_t(x0)], p.lastX[size_t(x1)], p.firstY[size_t(y)], p.lastY[size_t(y)]);
        });
    }
    c.screen.assign(screen, screen + size_t(sourceWidth) * sourceHeight);
    return whole;
}
