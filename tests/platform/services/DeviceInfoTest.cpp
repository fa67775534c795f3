/*
 * Checks how a locale becomes a language name: the part after "." or "@" does not matter, the
 * region decides between the two Chinese forms, and "C" or an empty locale is "Unknown".
 */
#include "platform/services/DeviceInfo.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

TEST(DeviceInfo, TheLanguageOfALocaleIsItsEnglishName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "ja_JP.UTF-8", "Japanese" },
        { "en_US.UTF-8", "English" },
        { "de_DE@euro", "German" },
        { "zh_CN.UTF-8", "ChineseSimplified" },
        { "zh_TW.UTF-8", "ChineseTraditional" },
        { "C", "Unknown" },
        { "", "Unknown" },
    };
    for (auto [locale, name] : cases)
        EXPECT_EQ(SystemDeviceInfo::languageName(locale), name) << locale;
}

} // namespace
} // namespace tovrin
