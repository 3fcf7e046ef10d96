// SPDX-License-Identifier: GPL-3.0-or-later
#include "tui/menu.h"

#include "tui/input.h"

namespace {

// Draws a vertical menu in a frame and runs the choice loop over it. openMenu must come first,
// because it saves the screen and paints the texts and the highlight bar; runMenu then moves that
// bar by changing attributes alone, and closeMenu restores the screen. The highlighted item is
// kept in current, so the next run starts where the last ended.
int frameRight(const Menu& m) { return m.left + m.width + 3; }
// Items take rows top + 1 to top + count, so with top 5 and 3 items the lower frame line is row 9.
int frameBottom(const Menu& m) { return m.top + m.count + 1; }

bool isHotKey(uint8_t key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

}  // namespace

void openMenu(Menu& m) {
    int L = m.left, T = m.top, W = m.width, N = m.count;
    openDialog(m.window, L, T, frameRight(m), frameBottom(m), m.title, 2, FrameLook::Inactive);
    for (int i = 1; i <= N; ++i) writeText(L + 2, T + i, m.items[i], activeScheme.windowBackground());
    setAttrRect(L + 2, T + 1, L + 2, T + N, activeScheme.light());
    setAttrRun(L + 1, T + m.current, W + 2, activeScheme.reverse());
}

int runMenu(Menu& m) {
    int L = m.left, T = m.top, W = m.width, N = m.count;
    setFrameAttr(L, T, frameRight(m), frameBottom(m), activeScheme.activeWindow());
    int sel = m.current, prev;
    uint8_t key;
    do {
        prev = sel;
        InputEvent e = readInput();
        // A pointer or click event carries no key; 0 matches no branch below, so such an event
        // acts only through the item under it.
        key = e.kind == InputEvent::Key ? e.key : 0;
        // The pointer: the item under it is highlighted, a click on it chooses it.
        if (int item = itemUnderPointer(e, L + 1, L + W + 2, T + 1, N)) {
            sel = item;
            if (e.kind != InputEvent::PointerOver) key = KeyEnter;
        }
        if (key == KeyUp) {
            sel = sel == 1 ? N : sel - 1;
        } else if (key == KeyDown) {
            sel = sel == N ? 1 : sel + 1;
        } else if (key == KeyHome) {
            sel = 1;
        } else if (key == KeyEnd) {
            sel = N;
        } else if (isHotKey(key)) {
            // The first match turns key into Enter, which then stops further matches. Among items
            // sharing a hot key the highest-numbered is taken: with S on items 2 and 5, it is 5.
            for (int i = N; i >= 1; --i)
                if (!m.items[i].empty() && uint8_t(m.items[i][0]) == key) {
                    sel = i;
                    key = KeyEnter;
                }
        } else if (key == KeyEsc) {
            sel = 0;
            key = KeyEnter;
        }
        // Esc sets sel to 0, which has no row to highlight, so the bar stays where it was.
        if (sel != prev && sel != 0) {
            setAttrRun(L + 1, T + prev, W + 2, activeScheme.windowBackground());
            // The line above also repainted the first character, so its hot-key colour is put
            // back.
            setAttrRun(L + 2, T + prev, 1, activeScheme.light());
            setAttrRun(L + 1, T + sel, W + 2, activeScheme.reverse());
        }
    } while (key != KeyEnter);
    // After Esc, current keeps the item last highlighted and stays within 1..count, though 0 is
    // returned.
    m.current = uint8_t(sel == 0 ? prev : sel);
    setFrameAttr(L, T, frameRight(m), frameBottom(m), activeScheme.inactiveWindow());
    return sel;
}

void closeMenu(Menu& m) { closeDialog(m.window); }
