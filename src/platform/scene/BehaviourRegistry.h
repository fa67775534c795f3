#pragma once
// The names the scene file may use for behaviours: each behaviour type is
// registered with a factory, the services it uses, its references ("set up in
// the scene"), its plain fields and its handlers, so the loader can resolve
// every name and report what is unknown, of the wrong kind or missing.
//
//     registry.define<StoryEnd>("StoryEnd")
//         .needs(&StoryEnd::m_engine)                // ScenarioEngine* : the load fails without one
//         .canUse(&StoryEnd::m_log)                  // Log* : null when the run has none
//         .ref("title", &StoryEnd::m_title)          // TitleView* : a behaviour on another object
//         .ref("playGame", &StoryEnd::m_playGame)    // PlayGame*
//         .ref("kekkaArea", &StoryEnd::m_kekkaArea)  // SceneObject*
//         .field("delay", &StoryEnd::m_delay)        // int, bool, float, string or lists of them
//         .handler("OnTapNext", &StoryEnd::OnTapNext);
//
// The members are the screen's private m_ members: registerType is the
// screen's own static member, so it may take their addresses, and nothing
// outside the screen reads or writes its bindings.
//
// A service member is a pointer to one of the types of
// platform/services/Services.h; the loader sets it when it creates the
// behaviour, before any reference, field or hook. A behaviour has no other
// way to reach a service.
//
// A reference member may be a SceneObject*, a pointer to any component or
// behaviour type, or a std::vector of either (a JSON array of paths).
// Handlers take nothing, a bool, an int, a float or a string.

#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Services.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace tovrin {

enum class HandlerArgKind { None, Bool, Int, Float, String };
using HandlerArg = std::variant<std::monostate, bool, int, float, std::string>;

std::string_view handlerArgKindName(HandlerArgKind kind);

// Finds the object a path of the scene file names, relative to `from`.
// Returns null and fills `error` when there is none.
using PathResolver = std::function<SceneObject*(const std::string& path, std::string& error)>;

struct BehaviourTypeInfo {
    // Binds one reference; returns an error text, or empty on success.
    using RefBinder = std::function<std::string(Behaviour&, const nlohmann::json&, const PathResolver&)>;
    using FieldBinder = std::function<std::string(Behaviour&, const nlohmann::json&)>;
    struct Handler {
        HandlerArgKind arg = HandlerArgKind::None;
        std::function<void(Behaviour&, const HandlerArg&)> invoke;
    };

    // One service the behaviour declared.
    struct ServiceUse {
        std::string_view service; // its name in Services ("scenario")
        bool required = true;
        // Sets the behaviour's member from the run's services; false when the
        // run does not provide this one (the member is then null).
        std::function<bool(Behaviour&, const Services&)> hand;
    };

    std::string name;
    std::function<std::unique_ptr<Behaviour>()> create;
    std::vector<ServiceUse> services;
    std::map<std::string, RefBinder, std::less<>> refs;
    std::map<std::string, FieldBinder, std::less<>> fields;
    std::map<std::string, Handler, std::less<>> handlers;
};

namespace detail {

template <class P> struct IsVector : std::false_type { };
template <class E> struct IsVector<std::vector<E>> : std::true_type {
    using Element = E;
};

// Resolves one path to the pointer type P (SceneObject* or a component type).
template <class P> std::string resolveOne(P& out, const nlohmann::json& value, const PathResolver& resolve)
{
    if (value.is_null()) {
        out = nullptr;
        return {};
    }
    if (!value.is_string())
        return "expected a path (text), found " + std::string(value.type_name());
    std::string error;
    SceneObject* object = resolve(value.get<std::string>(), error);
    if (!object)
        return error;
    using Target = std::remove_pointer_t<P>;
    if constexpr (std::is_same_v<Target, SceneObject>) {
        out = object;
    } else {
        out = object->component<Target>();
        if (!out)
            return "object " + object->path() + " has no component of the expected type";
    }
    return {};
}

// Whether a JSON number can be held by V without loss of range: an integer
// within V's limits, or a finite value within a floating type's range.
template <class V> bool numberFits(const nlohmann::json& value)
{
    if constexpr (std::is_integral_v<V>) {
        if (value.is_number_unsigned())
            return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<V>::max());
        if (!value.is_number_integer())
            return false;
        auto v = value.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<V>)
            return v >= 0
                && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<V>::max());
        else
            return v >= static_cast<std::int64_t>(std::numeric_limits<V>::lowest())
                && v <= static_cast<std::int64_t>(std::numeric_limits<V>::max());
    } else {
        if (!value.is_number())
            return false;
        double v = value.get<double>();
        return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<V>::max());
    }
}

template <class V> std::string readField(V& out, const nlohmann::json& value)
{
    try {
        if constexpr (std::is_same_v<V, bool>) {
            if (!value.is_boolean())
                return "expected true or false";
            out = value.get<bool>();
        } else if constexpr (std::is_integral_v<V>) {
            if (!value.is_number_integer())
                return "expected an integer";
            if (!numberFits<V>(value))
                return "expected an integer from " + std::to_string(std::numeric_limits<V>::lowest()) + " to "
                    + std::to_string(std::numeric_limits<V>::max()) + ", found " + value.dump();
            out = value.get<V>();
        } else if constexpr (std::is_floating_point_v<V>) {
            if (!value.is_number())
                return "expected a number";
            if (!numberFits<V>(value))
                return "expected a number of usual size, found " + value.dump();
            out = static_cast<V>(value.get<double>());
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (!value.is_string())
                return "expected a text";
            out = value.get<std::string>();
        } else if constexpr (IsVector<V>::value) {
            if (!value.is_array())
                return "expected a list";
            out.clear();
            for (auto& item : value) {
                typename IsVector<V>::Element element {};
                if (auto error = readField(element, item); !error.empty())
                    return error;
                out.push_back(std::move(element));
            }
        } else {
            static_assert(sizeof(V) == 0, "unsupported field type");
        }
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

template <class A> constexpr HandlerArgKind argKind()
{
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return HandlerArgKind::Bool;
    else if constexpr (std::is_integral_v<D>)
        return HandlerArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>)
        return HandlerArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return HandlerArgKind::String;
    else
        static_assert(sizeof(A) == 0, "unsupported handler argument");
}

} // namespace detail

template <class T> class BehaviourType {
public:
    explicit BehaviourType(BehaviourTypeInfo& info)
        : m_info(info)
    { }

    // Services the behaviour cannot work without: a scene whose run lacks one
    // fails to load, naming the behaviour and the service.
    template <class... M> BehaviourType& needs(M... members)
    {
        (service(members, true), ...);
        return *this;
    }
    // Services the behaviour does without when the run has none (it checks
    // the member for null before each use).
    template <class... M> BehaviourType& canUse(M... members)
    {
        (service(members, false), ...);
        return *this;
    }

    template <class M> BehaviourType& ref(const std::string& name, M T::*member)
    {
        m_info.refs[name] = [member](Behaviour& b, const nlohmann::json& value, const PathResolver& resolve) {
            auto& target = static_cast<T&>(b).*member;
            if constexpr (detail::IsVector<M>::value) {
                if (!value.is_array())
                    return std::string("expected a list of paths");
                target.clear();
                for (auto& item : value) {
                    typename detail::IsVector<M>::Element element = nullptr;
                    if (auto error = detail::resolveOne(element, item, resolve); !error.empty())
                        return error;
                    target.push_back(element);
                }
                return std::string();
            } else {
                static_assert(std::is_pointer_v<M>, "a reference is a pointer or a list of pointers");
                return detail::resolveOne(target, value, resolve);
            }
        };
        return *this;
    }

    template <class V> BehaviourType& field(const std::string& name, V T::*member)
    {
        m_info.fields[name] = [member](Behaviour& b, const nlohmann::json& value) {
            return detail::readField(static_cast<T&>(b).*member, value);
        };
        return *this;
    }

    BehaviourType& handler(const std::string& name, void (T::*method)())
    {
        m_info.handlers[name] = { HandlerArgKind::None,
            [method](Behaviour& b, const HandlerArg&) { (static_cast<T&>(b).*method)(); } };
        return *this;
    }

    template <class A> BehaviourType& handler(const std::string& name, void (T::*method)(A))
    {
        using D = std::decay_t<A>;
        m_info.handlers[name] = { detail::argKind<A>(), [method](Behaviour& b, const HandlerArg& arg) {
                                     if constexpr (std::is_same_v<D, bool>)
                                         (static_cast<T&>(b).*method)(std::get<bool>(arg));
                                     else if constexpr (std::is_integral_v<D>)
                                         (static_cast<T&>(b).*method)(static_cast<D>(std::get<int>(arg)));
                                     else if constexpr (std::is_floating_point_v<D>)
                                         (static_cast<T&>(b).*method)(static_cast<D>(std::get<float>(arg)));
                                     else
                                         (static_cast<T&>(b).*method)(std::get<std::string>(arg));
                                 } };
        return *this;
    }

private:
    template <class C, class S> void service(S* C::*member, bool required)
    {
        static_assert(std::is_base_of_v<C, T>, "a service member of this behaviour");
        constexpr ServiceSlot<S> slot = serviceSlot<S>();
        m_info.services.push_back({ slot.name, required, [member](Behaviour& b, const Services& all) {
                                       S* service = all.*(serviceSlot<S>().member);
                                       static_cast<T&>(b).*member = service;
                                       return service != nullptr;
                                   } });
    }

    BehaviourTypeInfo& m_info;
};

class BehaviourRegistry {
public:
    template <class T> BehaviourType<T> define(const std::string& name)
    {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto& info = m_types[name];
        info.name = name;
        info.create = [] { return std::unique_ptr<Behaviour>(std::make_unique<T>()); };
        return BehaviourType<T>(info);
    }

    const BehaviourTypeInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, BehaviourTypeInfo, std::less<>> m_types;
};

} // namespace tovrin
