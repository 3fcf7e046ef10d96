// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"

#include <cerrno>

#include "app/settingsadvice.h"
#include "model/model.h"
#include "model/records.h"
#include "pc/dosfiles.h"
#include "pc/frontend.h"
#include "tui/textscreen.h"

void applyDefaultSettings(Settings& settings) {
    settings.monoScheme = DefaultMonoScheme;
    settings.colorScheme = DefaultColorScheme;
    // The body slots get no values of their own; they stay as they are (zero at start).
    SystemDesign& d = settings.design;
    d.lastBody = 3;
    d.planetCount = 1;
    DrawParameters& p = d.params;
    p.g = 1e25L;
    p.radiusRatio = 100.0L;
    p.maxPlanetVelocity = 2000.0L;
    p.colorRate = 0.02L;
    p.view = ViewWindow{};
    p.dt = 1.0L;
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
