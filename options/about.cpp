// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/about.h"

#include <cstdint>
#include <string>

#include "model/model.h"
#include "pc/dosservices.h"
#include "tav_version.h"
#include "tui/dialog.h"
#include "tui/input.h"
#include "tui/textscreen.h"

namespace {

constexpr int Left = 18, Top = 4, Right = 78, Bottom = 16;

// The credit lines: who made it, under which licence, and where its manual is.
const char* const CreditName = "The T.A.V. developers";
const char* const CreditLicence = "Free software under the GNU GPL, version 3 or later";
const char* const CreditWarranty = "It comes with no warranty: see the file COPYING";
const char* const CreditManual = "The manual: man tav";

// Total size of the files matching dataPath followed by "*.DAT", in any case of the letters.
int64_t dataSizeBytes(const Settings& settings) {
    int64_t total = 0;
    for (const FoundFile& f : findFiles(settings.dataPath.text() + "*.DAT")) total += f.sizeBytes;
    return total;
}

}  // namespace

void showAbout(const Settings& settings) {
    Dialog box;
    openDialog(box, Left, Top, Right, Bottom, "About", 0);
    writeCentred(Left, Right, 5, std::string("T.A.V. version ") + TavVersion, activeScheme.light());
    writeChars(21, 6, "Delivered & nursed by:");
    writeCentred(Left, Right, 8, CreditName, activeScheme.light());
    writeCentred(Left, Right, 9, CreditLicence, activeScheme.windowBackground());
    writeCentred(Left, Right, 10, CreditWarranty, activeScheme.windowBackground());
    writeCentred(Left, Right, 11, CreditManual, activeScheme.notes());
    // Counts in 64 bits and in full: today's disks hold more than a 32-bit count can show.
    writeChars(20, 13, "Free space: " + std::to_string(freeDiskBytes()) + " Bytes");
    writeChars(20, 14, "Data size: " + std::to_string(dataSizeBytes(settings)) + " Bytes");
    writeText(55, 15, "press any key", activeScheme.blink());
    waitKeyOrShift(3);
    closeDialog(box);
}
