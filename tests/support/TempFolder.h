#pragma once
// A folder under the system's temporary folder, removed with everything in it
// when the test ends. Tests of the save and of data sets write their files here.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace tovrin::test {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovrin-test-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            m_path = made;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

    // Writes a file (making its folders), relative to the folder.
    std::filesystem::path write(std::string_view relative, std::string_view text) const
    {
        auto file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << text;
        return file;
    }

private:
    std::filesystem::path m_path;
};

inline std::filesystem::path fixtures()
{
    const char* dir = std::getenv("TOVRIN_FIXTURES");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(TOVRIN_SOURCE_DIR) / "tests" / "fixtures";
}

} // namespace tovrin::test
