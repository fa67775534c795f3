#include "platform/services/TextResources.h"

#include <fstream>
#include <sstream>

namespace tovrin {

std::optional<std::string> TextResources::load(const std::string& name) const
{
    // Names are plain words; anything that could leave the folder is refused.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos
        || name.find("..") != std::string::npos)
        return std::nullopt;
    std::ifstream in(m_folder / (name + ".txt"));
    if (!in)
        return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace tovrin
