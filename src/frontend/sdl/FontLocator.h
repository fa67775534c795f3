#pragma once
// Finds the Japanese font at run time: the path of the settings when one is
// given, else the IPA Gothic font of the system (fonts-ipafont-gothic), else
// other free CJK fonts that are commonly installed.

#include <optional>
#include <string>

namespace tovrin {

class FontLocator {
public:
    // The font file to use; nothing (and `problem` says why) when none exists.
    static std::optional<std::string> find(const std::string& configured, std::string& problem);
};

} // namespace tovrin
