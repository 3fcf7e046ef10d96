// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing the user did not ask for is overwritten, and nothing from a file acts on the terminal:
// the batch commands' outputs are written by the safe writer (never through a link planted
// beside them, the old permission bits kept, no hard link parted, none of the program's own
// files or the command's input replaced without --force); inputs that are not regular files,
// text chunks that would inflate to gigabytes and JSON texts that say one thing twice are
// refused or skipped; an import that fails leaves nothing behind, and imports side by side
// wait for one another.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archivefile.h"
#include "batch/commands.h"
#include "batch/jsonsystem.h"
#include "batch/render.h"
#include "model/records.h"
#include "model/visibletext.h"
#include "pc/dirlock.h"
#include "pc/dosfiles.h"
#include "tests/batch/run_tav.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string Victim = "another user's file\n";

SystemDesign smallSystem() {
    SystemDesign d;
    d.bodies[0] = {10000, 100, 32000, 24000, 0, 0};
    d.bodies[1] = {40, 40, 32000, 14000, 100, 0};
    d.lastBody = 1;
    d.planetCount = 1;
    d.params.g = 1e4;
    d.params.radiusRatio = 100;
    d.params.maxPlanetVelocity = 2000;
    d.params.colorRate = 0.5;
    d.params.dt = 1;
    d.params.videoMode = 4;
    d.params.drawFunction = TrickyReal;
    d.params.lockSuns = 'Y';
    d.params.note.assign("safety");
    return d;
}

int tav(std::vector<std::string> args, std::string* said = nullptr) {
    TavRun run = runTav(std::move(args));
    if (said) *said = run.err;
    return run.status;
}

// The files of a directory where the outputs are tried: a system as JSON and as a settings
// file, an archive of one record, the victim a planted link would lead to.
void layDownSources() {
    resetMachine();
    writeFileBytes("sys.json", systemJson(smallSystem()));
    Settings s;
    s.design = smallSystem();
    uint8_t settings[SettingsBytes];
    encodeSettings(s, settings);
    writeFileBytes(SettingsFileName, std::string(reinterpret_cast<char*>(settings), SettingsBytes));
    uint8_t record[SystemDesignBytes];
    encodeSystemDesign(smallSystem(), record);
    writeFileBytes(ArchiveFileName, std::string(reinterpret_cast<char*>(record), SystemDesignBytes));
    writeFileBytes("victim", Victim);
}

bool isPng(const std::string& path) { return readFileBytes(path).compare(0, 4, "\x89PNG") == 0; }
bool isGif(const std::string& path) { return readFileBytes(path).compare(0, 6, "GIF89a") == 0; }
mode_t modeOf(const std::string& path) {
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// ---- Outputs ----

struct OutputRow {
    const char* name;
    void (*layDown)();
    std::vector<std::string> args;
    int status;
    const char* said;          // in the message ("" for nothing said)
    bool (*after)();           // what must hold afterwards
};

const std::string ArchiveBefore = [] {
    uint8_t record[SystemDesignBytes];
    encodeSystemDesign(smallSystem(), record);
    return std::string(reinterpret_cast<char*>(record), SystemDesignBytes);
}();

bool victimKept() { return readFileBytes("victim") == Victim; }
int fifoReader = -1;

const OutputRow OutputRows[] = {
    // Links planted at the names the outputs' temporaries used to have.
    {"SymlinkAtThePictureTemporary", [] { fs::create_symlink("victim", "out.png.part"); },
     {"render", "--from", "sys.json", "--steps", "20", "-o", "out.png"}, 0, "",
     [] { return victimKept() && isPng("out.png") && !fs::is_symlink("out.png"); }},
    {"HardLinkAtThePictureTemporary", [] { fs::create_hard_link("victim", "out.png.part"); },
     {"render", "--from", "sys.json", "--steps", "20", "-o", "out.png"}, 0, "",
     [] { return victimKept() && readFileBytes("out.png.part") == Victim && isPng("out.png"); }},
    {"SymlinkAtTheAnimationTemporary", [] { fs::create_symlink("victim", "growth.gif.part"); },
     {"render", "--from", "sys.json", "--steps", "20", "--every", "10", "--animate", "growth.gif"}, 0, "",
     [] { return victimKept() && isGif("growth.gif") && !fs::is_symlink("growth.gif"); }},
    {"SymlinkAtAFrameTemporary",
     [] {
         fs::create_directory("frames");
         fs::create_symlink("../victim", "frames/frame000001.png.part");
     },
     {"render", "--from", "sys.json", "--steps", "20", "--every", "10", "--frames", "frames"}, 0, "",
     [] { return victimKept() && isPng("frames/frame000001.png") && isPng("frames/frame000002.png"); }},
    {"SymlinkAtTheJsonTemporary", [] { fs::create_symlink("victim", "out.json.part"); },
     {"export", "--from", "sys.json", "-o", "out.json"}, 0, "",
     [] { return victimKept() && readFileBytes("out.json") == readFileBytes("sys.json"); }},
    // A user's file of the old temporary's name is no temporary of the program's.
    {"UsersFileAtTheOldTemporaryName", [] { writeFileBytes("out.png.part", Victim); },
     {"render", "--from", "sys.json", "--steps", "20", "-o", "out.png"}, 0, "",
     [] { return readFileBytes("out.png.part") == Victim && isPng("out.png"); }},
    // The program's own files and the command's input.
    {"ExportOverTheArchive", [] {}, {"export", "--from", "sys.json", "-o", ArchiveFileName}, 1,
     "VUVUVA87.DAT is the archive of T.A.V. here (VUVUVA87.DAT); it is not replaced (--force writes it all the same)",
     [] { return readFileBytes(ArchiveFileName) == ArchiveBefore; }},
    // A link at the output's name is replaced itself: what it leads to stays.
    {"LinkToTheArchiveAtTheOutput", [] { fs::create_symlink(ArchiveFileName, "out.png"); },
     {"render", "--from", "sys.json", "--steps", "20", "-o", "out.png"}, 0, "",
     [] { return readFileBytes(ArchiveFileName) == ArchiveBefore && !fs::is_symlink("out.png") && isPng("out.png"); }},
    {"LinkToTheVictimAtTheOutput", [] { fs::create_symlink("victim", "out.json"); },
     {"export", "--from", "sys.json", "-o", "out.json"}, 0, "",
     [] { return victimKept() && !fs::is_symlink("out.json"); }},
    // A FIFO or a device at the name (or a link to one) is written into, never replaced.
    {"LinkToTheNullDeviceAtTheOutput", [] { fs::create_symlink("/dev/null", "out.json"); },
     {"export", "--from", "sys.json", "-o", "out.json"}, 0, "",
     [] { return fs::is_symlink("out.json") && fs::is_character_file("/dev/null"); }},
    {"FifoAtTheOutput",
     [] {
         mkfifo("out.json", 0600);
         fifoReader = open("out.json", O_RDONLY | O_NONBLOCK);  // a reader, so that the writer need not wait
     },
     {"export", "--from", "sys.json", "-o", "out.json"}, 0, "",
     [] {
         std::string got(1 << 16, '\0');
         long n = read(fifoReader, got.data(), got.size());
         close(fifoReader);
         return fs::is_fifo("out.json") && n > 0 && got.substr(0, size_t(n)) == readFileBytes("sys.json");
     }},
    {"LinkToAFifoAtTheOutput",
     [] {
         mkfifo("pipe", 0600);
         fs::create_symlink("pipe", "out.json");
         fifoReader = open("pipe", O_RDONLY | O_NONBLOCK);
     },
     {"export", "--from", "sys.json", "-o", "out.json"}, 0, "",
     [] {
         std::string got(1 << 16, '\0');
         long n = read(fifoReader, got.data(), got.size());
         close(fifoReader);
         return fs::is_symlink("out.json") && fs::is_fifo("pipe") && n > 0 &&
                got.substr(0, size_t(n)) == readFileBytes("sys.json");
     }},
    {"RenderOverALinkedSettingsFile",
     [] {
         fs::rename(SettingsFileName, "settings.dat");
         fs::create_symlink("settings.dat", SettingsFileName);
     },
     {"render", "--steps", "20", "-o", SettingsFileName}, 1, "TAVCO87.DAT is the settings file of T.A.V. here",
     [] { return fs::is_symlink(SettingsFileName) && fs::file_size("settings.dat") == size_t(SettingsBytes); }},
    {"RenderOverTheSettingsFile", [] {}, {"render", "--steps", "20", "-o", SettingsFileName}, 1,
     "TAVCO87.DAT is the settings file of T.A.V. here (TAVCO87.DAT)",
     [] { return fs::file_size(SettingsFileName) == size_t(SettingsBytes); }},
    {"AnimationOverTheLockFile", [] { writeFileBytes("TAVCO87.LCK", ""); },
     {"render", "--from", "sys.json", "--steps", "20", "--animate", "TAVCO87.LCK"}, 2, "name it .gif",
     [] { return fs::file_size("TAVCO87.LCK") == 0; }},
    {"PictureOverTheLockFile", [] { writeFileBytes("TAVCO87.LCK", ""); },
     {"render", "--from", "sys.json", "--steps", "20", "-o", "TAVCO87.LCK"}, 1,
     "TAVCO87.LCK is the lock file of T.A.V. here (TAVCO87.LCK)", [] { return fs::file_size("TAVCO87.LCK") == 0; }},
    {"ExportOverItsOwnInput", [] { fs::create_hard_link("sys.json", "same.json"); },
     {"export", "--from", "same.json", "-o", "sys.json"}, 1, "sys.json is the input of this command (same.json)",
     [] { return readFileBytes("sys.json") == systemJson(smallSystem()); }},
    {"ForceReplacesTheArchive", [] {}, {"export", "--from", "sys.json", "--force", "-o", ArchiveFileName}, 0, "",
     [] { return readFileBytes(ArchiveFileName) == systemJson(smallSystem()); }},
    // Permission bits and other names.
    {"OwnerOnlyModeKept",
     [] {
         writeFileBytes("out.png", "old");
         chmod("out.png", 0600);
     },
     {"render", "--from", "sys.json", "--steps", "20", "-o", "out.png"}, 0, "",
     [] { return isPng("out.png") && modeOf("out.png") == 0600; }},
    {"JsonModeKept",
     [] {
         writeFileBytes("out.json", "old");
         chmod("out.json", 0640);
     },
     {"export", "--from", "sys.json", "-o", "out.json"}, 0, "", [] { return modeOf("out.json") == 0640; }},
    {"HardLinkedOutputRefused", [] { fs::create_hard_link("victim", "out.png"); },
     {"render", "--from", "sys.json", "--steps", "20", "-o", "out.png"}, 1,
     "out.png: the file has 1 other name (hard links), which a new file would leave with the old content "
     "(--force writes it all the same)",
     [] { return victimKept() && readFileBytes("out.png") == Victim; }},
    {"HardLinkedOutputForced", [] { fs::create_hard_link("victim", "out.png"); },
     {"render", "--from", "sys.json", "--steps", "20", "--force", "-o", "out.png"}, 0, "",
     [] { return victimKept() && isPng("out.png"); }},
};

class Outputs : public testing::TestWithParam<OutputRow> {};

void PrintTo(const OutputRow& row, std::ostream* out) { *out << row.name; }

TEST_P(Outputs, ReplaceOnlyWhatTheUserAskedFor) {
    const OutputRow& row = GetParam();
    ScratchDirectory dir;
    layDownSources();
    row.layDown();
    std::string said;
    EXPECT_EQ(tav(row.args, &said), row.status) << said;
    if (*row.said) EXPECT_NE(said.find(row.said), std::string::npos) << said;
    else EXPECT_EQ(said, "");
    EXPECT_TRUE(row.after()) << said;
    // No temporary of the program's is left.
    for (const auto& entry : fs::recursive_directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".~tav~"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Table, Outputs, testing::ValuesIn(OutputRows),
                         [](const testing::TestParamInfo<OutputRow>& info) { return std::string(info.param.name); });

// ---- Inputs ----

// A FIFO would make the command wait for a writer for ever, a directory is no text: both are
// refused before anything is read, by what the one open of the name gave (no writer ever comes
// to these FIFOs: an open that waited, or a read, would hang, and the alarm would end the test).
// That a FIFO swapped in between a look at the name and the open is refused as well follows from
// there being no such look; the swap itself is not staged here.
TEST(Inputs, ThatAreNotRegularFilesAreRefusedBeforeReading) {
    ScratchDirectory dir;
    layDownSources();
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    fs::create_symlink("fifo", "link");
    fs::create_directory("dir");
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"import", "fifo"}, "fifo: a FIFO, not a file"},
        {{"import", "link"}, "link: a FIFO, not a file"},
        {{"render", "--from", "fifo", "--steps", "5", "-o", "out.png"}, "fifo: a FIFO, not a file"},
        {{"render", "--archive", "fifo", "--record", "0", "--steps", "5", "-o", "out.png"}, "fifo: a FIFO, not a file"},
        {{"render", "--settings", "link", "--steps", "5", "-o", "out.png"}, "link: a FIFO, not a file"},
        {{"export", "--from", "fifo", "-o", "out.json"}, "fifo: a FIFO, not a file"},
        {{"sheet", "--archive", "fifo", "--steps", "5", "-o", "out.png"}, "fifo: a FIFO, not a file"},
        {{"import", "dir"}, "dir: a directory, not a file"},
        {{"render", "--from", "dir", "--steps", "5", "-o", "out.png"}, "dir: a directory, not a file"},
        {{"export", "--archive", "dir", "--record", "0"}, "dir: a directory, not a file"},
    };
    for (const auto& [args, message] : rows) {
        alarm(20);
        std::string said;
        EXPECT_EQ(tav(args, &said), 1) << args[0];
        alarm(0);
        EXPECT_NE(said.find(message), std::string::npos) << said;
    }
    EXPECT_EQ(readFileBytes(ArchiveFileName), ArchiveBefore);
    EXPECT_FALSE(fileExists("out.png") || fileExists("out.json"));
}

// A PNG chunk, its length, type, data and check sum.
std::string pngChunk(const char* type, const std::string& data) {
    std::string out;
    uint32_t n = uint32_t(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out += char((n >> shift) & 0xFF);
    std::string body = std::string(type, 4) + data;
    out += body;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8) out += char((crc >> shift) & 0xFF);
    return out;
}

// A picture of the system with compressed text chunks after its header that inflate to 8 GB
// (1000 chunks of 8 MB of zeros, 8 MB of file). Reading them would take a minute of processor
// time; they are skipped unread, so the import is done in a moment. The child has 10 seconds of
// processor time for it.
TEST(Inputs, TextChunksThatInflateToGigabytesAreSkipped) {
    ScratchDirectory dir;
    layDownSources();
    ASSERT_EQ(tav({"render", "--from", "sys.json", "--steps", "20", "-o", "plain.png"}), 0);
    std::string png = readFileBytes("plain.png");
    std::string zeros(8 << 20, '\0');
    std::vector<Bytef> packed(compressBound(uLong(zeros.size())));
    uLongf packedSize = uLongf(packed.size());
    ASSERT_EQ(compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(zeros.data()), uLong(zeros.size()), 9),
              Z_OK);
    std::string text = std::string("Comment") + '\0' + '\0' + std::string(reinterpret_cast<char*>(packed.data()), packedSize);
    std::string itext = std::string("Comment") + '\0' + '\1' + '\0' + '\0' + '\0' +
                        std::string(reinterpret_cast<char*>(packed.data()), packedSize);
    std::string bombs;
    for (int i = 0; i < 500; ++i) bombs += pngChunk("zTXt", text) + pngChunk("iTXt", itext);
    size_t afterHeader = 8 + 25;
    writeFileBytes("bomb.png", png.substr(0, afterHeader) + bombs + png.substr(afterHeader));
    pid_t pid = fork();
    if (pid == 0) {
        rlimit cpu{10, 10};
        setrlimit(RLIMIT_CPU, &cpu);
        std::string said;
        _exit(tav({"import", "bomb.png", "--archive", "B.DAT"}, &said));
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);
    EXPECT_EQ(readFileBytes("B.DAT"), ArchiveBefore);
}

// ---- JSON texts ----

TEST(Inputs, JsonThatSaysAThingTwiceOrBeyondAnyRealIsRefused) {
    const std::string good = systemJson(smallSystem());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::pair<std::string, std::string> rows[] = {
        {replaced("\"lastBody\": 1,", "\"lastBody\": 1, \"lastBody\": 0,"), "field lastBody: given twice in one object"},
        {replaced("\"g\": \"10000\"", "\"g\": {\"value\": \"1\", \"value\": \"10000\"}"),
         "field g.value: given twice in one object"},
        {replaced("\"g\": \"10000\"", "\"g\": \"1e99999\""), "field parameters.g: \"1e99999\" is not a number"},
        {replaced("\"g\": \"10000\"", "\"g\": {\"value\": \"-1e99999\"}"),
         "field parameters.g.value: a number written as a text is needed"},
    };
    for (const auto& [text, message] : rows) {
        SystemDesign d;
        std::string error;
        EXPECT_FALSE(parseSystemJson(text, d, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    // Infinities written with their bits still come back.
    SystemDesign inf = smallSystem();
    inf.params.dt = -real80FromBits(0x8000000000000000, 0x7FFF);  // minus infinity
    SystemDesign back;
    std::string error;
    EXPECT_TRUE(parseSystemJson(systemJson(inf), back, error)) << error;
    EXPECT_TRUE(isInf80(back.params.dt));
}

// What a file holds reaches the terminal only as visible text: a NUL does not cut the message
// short, and escape sequences (a clipboard write, a title, a cleared screen) are shown, not sent.
TEST(Inputs, WhatAFileHoldsIsShownNotSentToTheTerminal) {
    ScratchDirectory dir;
    layDownSources();
    std::string text = systemJson(smallSystem());
    text.replace(text.find("\"lockSuns\": \"Y\""), 15, "\"lockSuns\": \"\\u0000\\u001b]52;c;aGk=\\u0007\\u009b2J\"");
    writeFileBytes("evil.json", text);
    writeFileBytes("raw.json", "{\"format\": \"\xff\x1b[2J\x1b]0;title\x07\"}");
    std::string said;
    EXPECT_EQ(tav({"import", "evil.json"}, &said), 1);
    EXPECT_NE(said.find("\"\\x00\\x1b]52;c;aGk=\\x07\\u009b2J\" is not one character"), std::string::npos) << said;
    EXPECT_EQ(tav({"import", "raw.json"}, &said), 1);
    std::string both = said;
    EXPECT_EQ(tav({"import", "fifo\x1b]0;x\x07.json"}, &said), 1);
    both += said;
    EXPECT_NE(said.find("fifo\\x1b]0;x\\x07.json"), std::string::npos) << said;
    for (char c : both) EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)) << both;
}

TEST(VisibleText, ControlsAndBytesThatAreNoUtf8AreShownAsEscapes) {
    const std::pair<std::string, std::string> rows[] = {
        {"plain text, / and \\", "plain text, / and \\"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[2J\x07\t\r\n\x7f", "\\x1b[2J\\x07\\x09\\x0d\\x0a\\x7f"},
        {"\xc2\x9b" "2J \xc2\x85", "\\u009b2J \\u0085"},           // C1 as UTF-8
        {"\x9b\xff\xc0\xaf", "\\x9b\\xff\\xc0\\xaf"},               // no UTF-8 (a stray byte, an overlong /)
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                       // a surrogate
        {"\xe2\x82\xac \xc3\xa9 \xf0\x9f\x8c\x8d", "\xe2\x82\xac \xc3\xa9 \xf0\x9f\x8c\x8d"},  // € é 🌍 stay
        {"cut \xe2\x82", "cut \\xe2\\x82"},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(visibleText(in), out);
}

// ---- A new archive ----

// Saves the small system as the program's "Save" does; the status the run ended with (0 when
// it went on).
int saveInTheProgram(std::string& said) {
    int status = 0;
    ::testing::internal::CaptureStderr();
    try {
        saveSystem(smallSystem());
    } catch (const ProgramEnded& e) {
        status = e.status;
    }
    said = ::testing::internal::GetCapturedStderr();
    return status;
}

int importIt(std::string& said) { return tav({"import", "sys.json"}, &said); }

// The archive is made new only where nothing stands at its name: never through a symbolic link
// (which would make it wherever the link points), and a file made meanwhile is not cut short.
// An archive that is a link to a real one is written through the link, as always.
struct NewArchiveRow {
    const char* name;
    void (*layDown)();  // VUVUVA87.DAT is missing before it
    int (*run)(std::string& said);
    int status;
    const char* said;  // in the message ("" for nothing said)
    bool (*after)();
};

bool nothingMadeAt(const char* path) { return !fs::exists(fs::symlink_status(path)); }
bool holdsRecords(const char* path, size_t records) {
    return fs::is_regular_file(path) && readFileBytes(path) == [&] {
        std::string all;
        for (size_t i = 0; i < records; ++i) all += ArchiveBefore;
        return all;
    }();
}

const NewArchiveRow NewArchiveRows[] = {
    {"ImportMakesAMissingArchive", [] {}, importIt, 0, "", [] { return holdsRecords(ArchiveFileName, 1); }},
    {"ImportThroughADanglingLink", [] { fs::create_symlink("elsewhere.DAT", ArchiveFileName); }, importIt, 1,
     "VUVUVA87.DAT is a symbolic link that leads nowhere (to elsewhere.DAT); no new archive is made through a link",
     [] { return fs::is_symlink(ArchiveFileName) && nothingMadeAt("elsewhere.DAT"); }},
    {"ImportThroughALinkIntoNoDirectory", [] { fs::create_symlink("gone/x.DAT", ArchiveFileName); }, importIt, 1,
     "VUVUVA87.DAT is a symbolic link that leads nowhere (to gone/x.DAT)", [] { return nothingMadeAt("gone"); }},
    {"ImportThroughALinkToAnArchive",
     [] {
         writeFileBytes("real.DAT", ArchiveBefore);
         fs::create_symlink("real.DAT", ArchiveFileName);
     },
     importIt, 0, "", [] { return fs::is_symlink(ArchiveFileName) && holdsRecords("real.DAT", 2); }},
    {"SaveMakesAMissingArchive", [] {}, saveInTheProgram, 0, "", [] { return holdsRecords(ArchiveFileName, 1); }},
    {"SaveThroughADanglingLink", [] { fs::create_symlink("elsewhere.DAT", ArchiveFileName); }, saveInTheProgram, 1,
     "T.A.V.: VUVUVA87.DAT is a symbolic link that leads nowhere (to elsewhere.DAT); no new file is made through it\n"
     "T.A.V.: run-time I/O error 5 (file access denied) on file VUVUVA87.DAT",
     [] { return fs::is_symlink(ArchiveFileName) && nothingMadeAt("elsewhere.DAT"); }},
    {"SaveThroughALinkToAnArchive",
     [] {
         writeFileBytes("real.DAT", ArchiveBefore);
         fs::create_symlink("real.DAT", ArchiveFileName);
     },
     saveInTheProgram, 0, "", [] { return fs::is_symlink(ArchiveFileName) && holdsRecords("real.DAT", 2); }},
    // A FIFO is no archive: nothing is written into it.
    {"SaveOntoAFifo", [] { mkfifo(ArchiveFileName, 0600); }, saveInTheProgram, 1,
     "run-time I/O error 5 (file access denied) on file VUVUVA87.DAT", [] { return fs::is_fifo(ArchiveFileName); }},
};

class NewArchive : public testing::TestWithParam<NewArchiveRow> {};

void PrintTo(const NewArchiveRow& row, std::ostream* out) { *out << row.name; }

TEST_P(NewArchive, IsMadeOnlyWhereNothingStands) {
    const NewArchiveRow& row = GetParam();
    ScratchDirectory dir;
    layDownSources();
    fs::remove(ArchiveFileName);
    row.layDown();
    alarm(20);
    std::string said;
    EXPECT_EQ(row.run(said), row.status) << said;
    alarm(0);
    if (*row.said) EXPECT_NE(said.find(row.said), std::string::npos) << said;
    else EXPECT_EQ(said, "");
    EXPECT_TRUE(row.after()) << said;
}

INSTANTIATE_TEST_SUITE_P(Table, NewArchive, testing::ValuesIn(NewArchiveRows),
                         [](const testing::TestParamInfo<NewArchiveRow>& info) { return std::string(info.param.name); });

// ---- Import ----

int injectFullDisk(FileStep step, const std::string& name) {
    return step == FileStep::Write && name == "new.DAT" ? ENOSPC : 0;
}

// An import that ends with the run-time I/O error: status 1, the error names the archive given,
// and the archive is as it was (one it had to create goes again: "nothing is written" holds).
struct FailedImportRow {
    const char* name;
    bool (*layDown)();  // false: this file system cannot hold the case
    const char* archive;
    const char* said;
    bool (*after)();
};

const FailedImportRow FailedImportRows[] = {
    {"FullDiskLeavesNoNewArchive",
     [] {
         setFileFaultHook(injectFullDisk);
         return true;
     },
     "new.DAT", "run-time I/O error 101 (disk write error) on file new.DAT",
     [] { return !fs::exists(fs::symlink_status("new.DAT")); }},
    // 2^31 - 1 records, as a sparse file: the archive given is named, not VUVUVA87.DAT.
    {"FullArchiveIsNamed",
     [] {
         int fd = open("other.DAT", O_WRONLY | O_CREAT, 0644);
         bool made = fd >= 0 && ftruncate(fd, off_t(INT32_MAX) * SystemDesignBytes) == 0;
         if (fd >= 0) close(fd);
         return made;
     },
     "other.DAT", "run-time I/O error 101 (disk write error) on file other.DAT",
     [] { return fs::file_size("other.DAT") == uintmax_t(INT32_MAX) * SystemDesignBytes; }},
};

class FailedImport : public testing::TestWithParam<FailedImportRow> {};

void PrintTo(const FailedImportRow& row, std::ostream* out) { *out << row.name; }

TEST_P(FailedImport, NamesItsArchiveAndLeavesItAsItWas) {
    const FailedImportRow& row = GetParam();
    ScratchDirectory dir;
    layDownSources();
    if (!row.layDown()) GTEST_SKIP() << "this file system holds no such file";
    int status = -1;
    ::testing::internal::CaptureStderr();
    try {
        std::string args[] = {"tav", "import", "sys.json", "--archive", row.archive};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), nullptr};
        runBatchCommand(5, argv, status);
    } catch (const ProgramEnded& e) {
        status = e.status;
    }
    std::string said = ::testing::internal::GetCapturedStderr();
    setFileFaultHook(nullptr);
    releaseCurrentDirectory();
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find(row.said), std::string::npos) << said;
    EXPECT_TRUE(row.after());
    if (fs::exists("other.DAT")) fs::remove("other.DAT");
}

INSTANTIATE_TEST_SUITE_P(Table, FailedImport, testing::ValuesIn(FailedImportRows),
                         [](const testing::TestParamInfo<FailedImportRow>& info) { return std::string(info.param.name); });

// Twenty imports at once into one archive: each waits for the others, none is refused, and the
// archive holds twenty whole records.
TEST(Import, ImportsSideBySideWaitForOneAnother) {
    ScratchDirectory dir;
    layDownSources();
    std::vector<pid_t> children;
    for (int i = 0; i < 20; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            std::string said;
            _exit(tav({"import", "sys.json", "--archive", "many.DAT"}, &said));
        }
        children.push_back(pid);
    }
    int refused = 0;
    for (pid_t pid : children) {
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) ++refused;
    }
    EXPECT_EQ(refused, 0);
    std::string archive = readFileBytes("many.DAT");
    ASSERT_EQ(archive.size(), 20u * SystemDesignBytes);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(archive.substr(size_t(i) * SystemDesignBytes, SystemDesignBytes), ArchiveBefore);
}

}  // namespace
