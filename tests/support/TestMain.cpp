#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// Sets the build's test variables (data folder, fixtures, binaries) that the
// environment does not already give, so a test program run by hand finds them too.
void setTestEnvironmentDefaults()
{
#ifdef TOVRIN_TEST_ENV_DEFAULTS
    std::string entries = TOVRIN_TEST_ENV_DEFAULTS;
    std::size_t start = 0;
    while (start < entries.size()) {
        std::size_t end = entries.find('|', start);
        if (end == std::string::npos) {
            end = entries.size();
        }
        std::string entry = entries.substr(start, end - start);
        std::size_t equals = entry.find('=');
        if (equals != std::string::npos) {
            ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 0);
        }
        start = end + 1;
    }
#endif
}

} // namespace

int main(int argc, char** argv)
{
    setTestEnvironmentDefaults();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
