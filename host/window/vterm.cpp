// SPDX-License-Identifier: GPL-3.0-or-later
#ifdef TAV_HAVE_SDL2

#include "host/window/vterm.h"

#include <poll.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <string>
#include <utility>

#include "host/ansiscreen.h"
#include "formats/cp437.h"
#include "pc/textdisplay.h"

// Runs a child program's terminal on libvterm, between a pseudo-terminal and the PC's text
// display. Bytes read from master go into the emulator, whose callbacks note the cursor state,
// ring the bell and set damaged; showChildTerminal later copies the whole screen if that flag is
// set. Keys and text go the other way: libvterm encodes them and hands the bytes to toChild, which
// writes them to master. Each callback gets the ChildTerminal as its user pointer, so it must keep
// its address until closeChildTerminal.
struct ChildTerminal {
    int master = -1;
    bool damaged = true;
    VTermPos cursor{0, 0};
    bool cursorVisible = true;
    void (*bell)() = nullptr;
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
};

namespace {

void toChild(const char* bytes, size_t length, void* user) {
    int fd = static_cast<ChildTerminal*>(user)->master;
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        // The master does not block, so a full buffer gives EAGAIN; poll waits up to 100 ms for
        // room instead of spinning, then the write is tried again.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
            continue;
        }
        // Any other failure drops the rest of the bytes.
        if (n <= 0) return;
        // A write may take only part, so the loop goes on with the remainder.
        bytes += n;
        length -= size_t(n);
    }
}

// The rectangle is ignored, because copyChildScreen takes every cell anyway.
int damaged(VTermRect, void* user) {
    static_cast<ChildTerminal*>(user)->damaged = true;
    return 1;
}

int cursorMoved(VTermPos pos, VTermPos, int visible, void* user) {
    auto* child = static_cast<ChildTerminal*>(user);
    child->cursor = pos;
    child->cursorVisible = visible;
    child->damaged = true;
    return 1;
}

int propertySet(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) {
        static_cast<ChildTerminal*>(user)->cursorVisible = value->boolean;
        static_cast<ChildTerminal*>(user)->damaged = true;
    }
    return 1;
}

int childBell(void* user) {
    static_cast<ChildTerminal*>(user)->bell();
    return 1;
}

// A terminal colour as a VGA colour index; the default colours are the PC's light grey on black.
int vgaColourOf(VTermScreen* screen, VTermColor colour, bool background) {
    // Defaults are tested first: they also carry an ordinary colour value, which would otherwise
    // be matched below.
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour)) return background ? 0 : 7;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) return vgaOfAnsi(colour.indexed.idx);
    // Converts the local copy in place, so indexes from 16 up also have valid rgb fields
    // afterwards.
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return nearestVgaColour(uint32_t(colour.rgb.red) << 16 | uint32_t(colour.rgb.green) << 8 | colour.rgb.blue);
}

// The child's screen into the PC's text display.
void copyChildScreen(VTermScreen* screen, const ChildTerminal& child) {
    for (int row = 0; row < TextRows; ++row)
        for (int col = 0; col < TextColumns; ++col) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
            uint32_t code = cell.chars[0];
            uint8_t c = ' ';
            if (code != 0 && code != uint32_t(-1)) {  // -1: the second half of a wide character
                c = unicodeToCp437(code);
                if (c == 0) c = '?';
            }
            int fg = vgaColourOf(screen, cell.fg, false), bg = vgaColourOf(screen, cell.bg, true);
            // Bold brightens the foreground before reverse swaps the two. Bold reversed 7 on 0
            // becomes 15 on 0, then 0 on 15, and the mask below leaves 0x70.
            if (cell.attrs.bold && fg < 8) fg += 8;
            if (cell.attrs.reverse) std::swap(fg, bg);
            // The background has three bits, since bit 7 of the attribute means blinking.
            uint8_t attr = uint8_t((bg & 7) << 4 | fg | (cell.attrs.blink ? 0x80 : 0));
            uint8_t* out = &textDisplay.cells[(row * TextColumns + col) * 2];
            out[0] = c;
            out[1] = attr;
        }
    setCursorPosition(child.cursor.col, child.cursor.row);
    textDisplay.cursorVisible = child.cursorVisible;
}

struct VtermKeyRow {
    SDL_Keycode host;
    VTermKey key;
};
const VtermKeyRow VtermKeys[] = {
    {SDLK_RETURN, VTERM_KEY_ENTER},  {SDLK_KP_ENTER, VTERM_KEY_ENTER}, {SDLK_TAB, VTERM_KEY_TAB},
    {SDLK_BACKSPACE, VTERM_KEY_BACKSPACE}, {SDLK_ESCAPE, VTERM_KEY_ESCAPE}, {SDLK_UP, VTERM_KEY_UP},
    {SDLK_DOWN, VTERM_KEY_DOWN}, {SDLK_LEFT, VTERM_KEY_LEFT}, {SDLK_RIGHT, VTERM_KEY_RIGHT},
    {SDLK_INSERT, VTERM_KEY_INS}, {SDLK_DELETE, VTERM_KEY_DEL}, {SDLK_HOME, VTERM_KEY_HOME},
    {SDLK_END, VTERM_KEY_END}, {SDLK_PAGEUP, VTERM_KEY_PAGEUP}, {SDLK_PAGEDOWN, VTERM_KEY_PAGEDOWN},
};

}  // namespace

ChildTerminal* openChildTerminal(int master, void (*bell)()) {
    auto* child = new ChildTerminal;
    child->master = master;
    child->bell = bell;
    VTerm* vt = vterm_new(TextRows, TextColumns);
    child->vt = vt;
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, toChild, child);
    VTermScreen* screen = vterm_obtain_screen(vt);
    child->screen = screen;
    // Static because libvterm keeps the pointer to this table, not a copy.
    static VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.damage = damaged;
        c.movecursor = cursorMoved;
        c.settermprop = propertySet;
        c.bell = childBell;
        return c;
    }();
    vterm_screen_set_callbacks(screen, &callbacks, child);
    vterm_screen_enable_altscreen(screen, 1);
    // Damage may now be held back until it is flushed, which showChildTerminal does.
    vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_SCROLL);
    // The reset clears the screen, so it must come before the starting picture is written.
    vterm_screen_reset(screen, 1);
    std::string start;
    appendTextChanges(start, nullptr, textDisplay.cells, textDisplay.videoMode == MonoTextMode, ColourDepth::TrueColour);
    // Escape sequences count from 1: cursor row 4, column 9 is sent as 5;10.
    start += "\x1b[0m\x1b[" + std::to_string(textDisplay.cursorRow + 1) + ';' +
             std::to_string(textDisplay.cursorColumn + 1) + 'H';
    vterm_input_write(vt, start.data(), start.size());
    return child;
}

// Frees the emulator, its screen included, but leaves master open.
void closeChildTerminal(ChildTerminal* terminal) {
    if (!terminal) return;
    vterm_free(terminal->vt);
    delete terminal;
}

// Reads until nothing is left, which relies on master being non-blocking; end of file and errors
// stop the loop in the same way.
void readChildOutput(ChildTerminal& terminal) {
    char buffer[8192];
    ssize_t n;
    while ((n = read(terminal.master, buffer, sizeof buffer)) > 0) vterm_input_write(terminal.vt, buffer, size_t(n));
}

bool childKeyDown(ChildTerminal& terminal, const SDL_KeyboardEvent& e) {
    VTerm* vt = terminal.vt;
    SDL_Keymod mod = SDL_Keymod(e.keysym.mod);
    // Only the left Alt counts, as the right one may be AltGr, which types characters.
    int m = (mod & KMOD_SHIFT ? VTERM_MOD_SHIFT : 0) | (mod & KMOD_CTRL ? VTERM_MOD_CTRL : 0) |
            (mod & KMOD_LALT ? VTERM_MOD_ALT : 0);
    SDL_Keycode sym = e.keysym.sym;
    for (const VtermKeyRow& k : VtermKeys)
        if (k.host == sym) {
            vterm_keyboard_key(vt, k.key, VTermModifier(m));
            return true;
        }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        // F3 is two past SDLK_F1, giving function key 0 + 1 + 2.
        vterm_keyboard_key(vt, VTermKey(VTERM_KEY_FUNCTION_0 + 1 + (sym - SDLK_F1)), VTermModifier(m));
        return true;
    }
    if ((m & (VTERM_MOD_CTRL | VTERM_MOD_ALT)) && !(mod & KMOD_RALT) && sym > 0 && sym < 127) {
        // Shift is left out, so Ctrl+Shift+C reaches the child as Ctrl+C.
        vterm_keyboard_unichar(vt, uint32_t(sym), VTermModifier(m & ~VTERM_MOD_SHIFT));
        return true;
    }
    return false;
}

void childText(ChildTerminal& terminal, const char* utf8) {
    // nextCodePoint moves p forward; the loop has no other step.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;)
        vterm_keyboard_unichar(terminal.vt, nextCodePoint(p), VTERM_MOD_NONE);
}

void showChildTerminal(ChildTerminal& terminal) {
    // Flushing comes before the test because it can itself call damaged.
    vterm_screen_flush_damage(terminal.screen);
    if (terminal.damaged) {
        terminal.damaged = false;
        copyChildScreen(terminal.screen, terminal);
    }
}

#endif
