/*
 * Describes the machine from uname() and the locale environment, with a fixed text for what cannot
 * be found out. systemLanguage() picks a locale variable and leaves it to languageName() to turn
 * it into an English name.
 */
#include "platform/services/DeviceInfo.h"

#include <cstdlib>
#include <map>
#include <sys/utsname.h>

namespace tovrin {

std::string SystemDeviceInfo::deviceModel() const
{
    utsname info {};
    if (uname(&info) != 0)
        return "PC";
    // For example "x86_64 PC".
    return std::string(info.machine) + " PC";
}

std::string SystemDeviceInfo::operatingSystem() const
{
    utsname info {};
    if (uname(&info) != 0)
        return "Linux";
    return std::string(info.sysname) + " " + info.release;
}

std::string SystemDeviceInfo::systemLanguage() const
{
    // The first variable that is set and not empty decides, even if its language is unknown:
    // LC_ALL=C gives "Unknown" although LANG may be ja_JP.UTF-8.
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const char* value = std::getenv(name); value && *value)
            return languageName(value);
    return "Unknown";
}

std::string SystemDeviceInfo::languageName(const std::string& locale)
{
    static const std::map<std::string, std::string> names {
        { "af", "Afrikaans" },
        { "ar", "Arabic" },
        { "eu", "Basque" },
        { "be", "Belarusian" },
        { "bg", "Bulgarian" },
        { "ca", "Catalan" },
        { "cs", "Czech" },
        { "da", "Danish" },
        { "nl", "Dutch" },
        { "en", "English" },
        { "et", "Estonian" },
        { "fo", "Faroese" },
        { "fi", "Finnish" },
        { "fr", "French" },
        { "de", "German" },
        { "el", "Greek" },
        { "he", "Hebrew" },
        { "hu", "Hungarian" },
        { "is", "Icelandic" },
        { "id", "Indonesian" },
        { "it", "Italian" },
        { "ja", "Japanese" },
        { "ko", "Korean" },
        { "lv", "Latvian" },
        { "lt", "Lithuanian" },
        { "nb", "Norwegian" },
        { "nn", "Norwegian" },
        { "no", "Norwegian" },
        { "pl", "Polish" },
        { "pt", "Portuguese" },
        { "ro", "Romanian" },
        { "ru", "Russian" },
        { "sh", "SerboCroatian" },
        { "sk", "Slovak" },
        { "sl", "Slovenian" },
        { "es", "Spanish" },
        { "sv", "Swedish" },
        { "th", "Thai" },
        { "tr", "Turkish" },
        { "uk", "Ukrainian" },
        { "vi", "Vietnamese" },
        { "hi", "Hindi" },
    };
    // Cuts at territory, encoding or modifier: "pt_BR.UTF-8" becomes "pt". Without any of these
    // the whole text is the code.
    std::string code = locale.substr(0, locale.find_first_of("_.@"));
    // Chinese is named by script, which the territory tells: "zh_TW.UTF-8" is traditional, while
    // "zh_CN" and a bare "zh" are simplified.
    if (code == "zh") {
        bool traditional = locale.find("TW") != std::string::npos || locale.find("HK") != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    auto it = names.find(code);
    return it == names.end() ? "Unknown" : it->second;
}

} // namespace tovrin
