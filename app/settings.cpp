// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"

#include <cerrno>

#include "app/settingsadvice.h"
#include "model/model.h"
#include "model/records.h"
#include "pc/dosfiles.h"
#include "pc/frontend.h"
#include "tui/textscreen.h"

namespace {

constexpr real80 DefaultG = real80FromBits(0x84595161401484A0, 0x4052);  // 10^25, exact
CHECK_REAL80(DefaultG, 1e25L);
constexpr real80 DefaultColorRate = real80FromBits(0xA3D70A3D70A3D70A, 0x3FF9);  // nearest 0.02
CHECK_REAL80(DefaultColorRate, 0.02L);

}  // namespace

void applyDefaultSettings(Settings& settings) {
    settings.monoScheme = DefaultMonoScheme;
    settings.colorScheme = DefaultColorScheme;
    // The body slots get no values of their own; they stay as they are (zero at start).
    SystemDesign& d = settings.design;
    d.lastBody = 3;
    d.planetCount = 1;
    DrawParameters& p = d.params;
    p.g = DefaultG;
    p.radiusRatio = 100;
    p.maxPlanetVelocity = 2000;
    p.colorRate = DefaultColorRate;
    p.view = ViewWindow{};
    p.dt = 1;
    p.videoMode = 10;  // J, 800x600x256
    p.drawFunction = TrickyEasy;
    p.lockSuns = 'Y';
    p.note.assign("-");
    settings.dataPath.assign("");
}

void loadSettings(Settings& settings) {
    RecordFile file;
    if (!openRecordFile(file, SettingsFileName, SettingsBytes, false)) {
        refuseUnusableSettingsFile(errno);
        applyDefaultSettings(settings);
        return;
    }
    // A window user sees no error line: the host's message box says what to do.
    setFatalIoAdvice(unreadableSettingsAdvice(file.fd));
    uint8_t record[SettingsBytes];
    readRecordAt(file, 0, record);
    closeRecordFile(file);
    setFatalIoAdvice("");
    decodeSettings(record, settings);
}

namespace {

// Someone made the settings file read-only: it stays as it is, and the user hears why.
bool keptReadOnly() {
    if (!isReadOnlyFile(SettingsFileName)) return false;
    addExitNote(std::string("T.A.V.: ") + SettingsFileName + " is read-only; the settings were not saved");
    return true;
}

}  // namespace

void saveSettings(const Settings& settings) {
    if (keptReadOnly()) return;
    uint8_t record[SettingsBytes];
    encodeSettings(settings, record);
    RecordFile file;
    createReplacementFile(file, SettingsFileName, SettingsBytes);
    writeRecordAt(file, 0, record);
    closeRecordFile(file);
}

bool trySaveSettings(const Settings& settings) {
    if (keptReadOnly()) return false;
    uint8_t record[SettingsBytes];
    encodeSettings(settings, record);
    return tryReplaceFile(SettingsFileName, record, SettingsBytes);
}

void selectActiveScheme(const Settings& settings) { activeScheme = textScreen.isMono ? settings.monoScheme : settings.colorScheme; }
