// SPDX-License-Identifier: GPL-3.0-or-later
// An archive of any content: "Load" browses it with every key, edits, marks, loads and redraws
// a record, and "Save" appends to it. Afterwards the archive holds its whole records, at most
// one of them rewritten (the one edited with F1), and the saved ones after them. (A record
// that cannot be redrawn, or an empty archive, leads the tour astray: it may end early.)
#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/archivefile.h"
#include "model/records.h"
#include "tests/fuzz/fuzzing.h"
#include "tests/fuzz/tour.h"
#include "tests/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string tour = archiveTour();
    freshScratchDirectory();
    const std::string input(reinterpret_cast<const char*>(data), size);
    writeFileBytes(ArchiveFileName, input);
    int status = runWholeProgram(tour);
    check(status == 0 || status == 3, "no run ends with an error");
    const size_t record = SystemDesignBytes, records = size / record;
    std::string after = readFileBytes(ArchiveFileName);
    check(after.size() == size || (after.size() > records * record && after.size() % record == 0),
          "Save appends whole records after the whole ones");
    int changed = 0;
    for (size_t r = 0; r < records; ++r) changed += after.compare(r * record, record, input, r * record, record) != 0;
    check(changed <= 1, "only the record edited in place changes");
    return 0;
}
