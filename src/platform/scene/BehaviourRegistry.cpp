/*
 * Gives handler argument kinds readable phrases and looks up registered behaviour types by name in
 * a sorted map.
 */
#include "platform/scene/BehaviourRegistry.h"

namespace tovrin {

std::string_view handlerArgKindName(HandlerArgKind kind)
{
    switch (kind) {
    case HandlerArgKind::None:
        return "nothing";
    case HandlerArgKind::Bool:
        return "a boolean";
    case HandlerArgKind::Int:
        return "an integer";
    case HandlerArgKind::Float:
        return "a number";
    case HandlerArgKind::String:
        return "a text";
    }
    return "?";
}

const BehaviourTypeInfo* BehaviourRegistry::find(std::string_view name) const
{
    auto it = m_types.find(name);
    // The pointer leads to the map's own entry, which stays in place when further types are
    // defined.
    return it == m_types.end() ? nullptr : &it->second;
}

std::vector<std::string> BehaviourRegistry::names() const
{
    std::vector<std::string> list;
    for (auto& [name, info] : m_types)
        list.push_back(name);
    return list;
}

} // namespace tovrin
