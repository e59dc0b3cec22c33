/*
 * Copies the default settings and gives two mode 2 time controls increments 0 and 6.
 */
#include "engine/surface/options.h"

Options::Options() {
    timeControls[0] = TimeControl(0, 2, 0);
    timeControls[1] = TimeControl(6, 2, 0);
    for (int i = 0; i < SettingCount; ++i) {
        settings[i] = SettingDefaults[i];
    }
}
