// SPDX-License-Identifier: GPL-3.0-or-later
// What a terminal sends back while it is asked about its graphics, of any content: the replies
// are read out, everything else is kept as typed keys, in order, and whatever cell size it
// claims the pictures work with one of 4-64 x 8-128 pixels and a picture at most 7680 wide.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/terminal/pictures.h"
#include "tests/fuzz/fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    TerminalGraphicsReplies replies;
    std::string other;
    parseGraphicsReplies(bytes, size, replies, other);
    check(other.size() <= size, "no byte is made up");
    if (std::string(bytes, size).find('\x1b') == std::string::npos)
        check(other == std::string(bytes, size) && !replies.answered, "without an escape everything is keys");
    check(replies.cellWidth >= 0 && replies.cellHeight >= 0, "a cell size is never negative");
    PictureTarget target;
    target.way = PictureWay::Sixel;
    target.cellWidth = replies.cellWidth;
    target.cellHeight = replies.cellHeight;
    target.columns = 80 + int(size % 1000) * 60;  // up to a terminal of 60,000 columns
    target.rows = 25 + int(size % 7) * 100;
    PictureTarget believed = withPlausibleCells(target);
    check(plausibleCells(believed.cellWidth, believed.cellHeight), "the cells believed are plausible");
    PictureBox box = pictureBoxFor(believed);
    check(box.width <= MaxPictureWidth && box.width >= 0 && box.height >= 0, "the picture is bounded");
    return 0;
}
