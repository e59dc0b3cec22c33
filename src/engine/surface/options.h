#pragma once

#include <cstdint>

// One time-control record of the engine's clock. The clock code that gives the fields their meaning
// is not part of this program; start-up leaves limit unset, which here means 0.
struct TimeControl {
    int32_t mode;
    int32_t limit;
    int32_t increment;

    TimeControl() : mode(2), limit(0), increment(0) {}
    // Argument order is increment first, as the engine's callers pass them.
    TimeControl(int32_t incrementValue, int32_t modeValue, int32_t limitValue)
        : mode(modeValue), limit(limitValue), increment(incrementValue) {}
};

// Number of the engine's integer settings.
constexpr int SettingCount = 16;

// Their defaults, in order; nothing in this program reads them.
constexpr int32_t SettingDefaults[SettingCount] = {1, 1, 1, 0, 1, 1, 0, 2,
                                                   2, 1, 1, 1, 1, 1, 0, 4000};

// The engine-wide options: two time controls and the sixteen settings, at their defaults.
class Options {
  public:
    TimeControl timeControls[2];
    int32_t settings[SettingCount];

    Options();
    virtual ~Options() = default;
};
