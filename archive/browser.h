// SPDX-License-Identifier: GPL-3.0-or-later
// "Load" and the "Systems saved" window: the archive's records fifteen at a time with their
// codes and notes, moved through by line, by ten, to the start and to the end; F1 edits the
// record under the cursor in place, F2 marks it, CR loads it, Esc leaves.
#pragma once

#include <cstdint>

#include "archive/archivefile.h"
#include "model/model.h"
#include "model/session.h"

constexpr int ListRows = 15;  // list rows in the window
constexpr int PageStep = 10;  // records moved by PgUp and PgDn
constexpr int MaxMarks = 10;  // most records marked at once

// Edits the drawing parameters and note of a system in place; false when the user cancelled,
// true when the edit was kept.
using ParameterEditor = bool (*)(SystemDesign& design);

// The state of one browse. The current record is number C = topRecord + cursorRow - 1,
// counted from 1 (its code is C - 1); while recordCount is at least 1, C lies in 1..recordCount.
struct ArchiveBrowser {
    SystemArchive archive;             // the open archive; F1 writes through it
    int32_t recordCount = 0;           // N, fixed for the whole browse
    int32_t topRecord = 1;             // number (code + 1) of the record on list row 1
    uint8_t cursorRow = 1;             // list row of the cursor, 1..15
    SystemDesign record;               // the one buffer every record is read into
    int32_t marks[MaxMarks] = {};      // marked codes, in the order they were marked
    uint8_t markCount = 0;             // entries of marks in use
    ParameterEditor editParameters = nullptr;  // F1's editor; null makes F1 do nothing
};

// "Load": opens the archive (or shows "No systems to load"), runs the browser, and on CR copies
// the record under the cursor over the session's settings.design. A loaded system allows
// "Redraw" only when its lastBody lies in 1..100; loading also clears zoomed. Esc changes nothing.
// Returns whether a system was loaded.
bool loadSystem(Session& session, ParameterEditor editParameters);

// Runs the window on a browser whose archive, recordCount and editParameters are set. Returns
// the closing key (13 or 27; with an empty archive, the first key pressed); topRecord and
// cursorRow then still name the record under the cursor.
uint8_t browseArchive(ArchiveBrowser& browser);
// Paints design with its code on list row listRow: mark, code and note, attributes kept.
void paintRow(const ArchiveBrowser& browser, int listRow, const SystemDesign& design, int32_t code);
// Home: the first fifteen records, cursor on record 1.
void showFirstPage(ArchiveBrowser& browser);
// End: the last fifteen records (or all of them), cursor on the last one.
void showLastPage(ArchiveBrowser& browser);
// Moves the list by n records (-10..10) under a cursor that keeps its list row, reading only
// the records that come into view.
void scrollList(ArchiveBrowser& browser, int n);
// F2: marks code, or unmarks it when marked; with ten marks a new one is refused.
void toggleMark(ArchiveBrowser& browser, int32_t code);
// Whether code is among the marks in use.
bool isMarked(const ArchiveBrowser& browser, int32_t code);
