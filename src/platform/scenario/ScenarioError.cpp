/*
 * Formats an error for print, leaving out the line, or the whole location, when unset.
 */
#include "platform/scenario/ScenarioError.h"

namespace tovrin {

std::string ScenarioError::text() const
{
    if (file.empty())
        return message;
    if (line <= 0)
        return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

} // namespace tovrin
