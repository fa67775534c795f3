#pragma once
// The player's reading settings for the scenario engine. The app fills them
// from the settings file; the configuration screen changes them at run time.

namespace tovrin {

struct ScenarioSettings {
    // Letters shown per second; 0 or less shows each page at once.
    double textSpeed = 30.0;
    // Automatic page advance: a page turns this long after it is fully shown,
    double autoBaseDelay = 1.0;
    // plus this much per letter of the page, so long pages stay longer.
    double autoPerLetterDelay = 0.08;
    // Skip mode: time per page; 0 or less turns one page per frame.
    double skipPageSeconds = 0.05;
    // Skip mode stops at pages that have never been read.
    bool skipReadPagesOnly = false;
};

} // namespace tovrin
