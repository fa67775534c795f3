/*
 * Keeps the current parameter values in memory and tracks which names were written, so that only
 * those go to the save. setDeclarations fills m_values with the initial values, attachSave lays
 * saved ones over them through restoreWritten, and SetParam replaces them afterwards. m_changed
 * holds what the next commit has to store; when that succeeds the names pass to m_written. A name
 * in either set always has an entry in m_values, and the calls to at() depend on it. If the save
 * came before the declarations, its values would all count as undeclared.
 */
#include "platform/params/ParamStore.h"

#include "platform/params/ParamDeclarations.h"
#include "platform/params/SaveStore.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace tovrin {

namespace {

std::string inQuotes(std::string_view text)
{
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

std::string typeName(ParamType type)
{
    return std::string(paramTypeName(type));
}

// A value as it appears in a message: texts quoted and cut short.
std::string shown(const ParamValue& value)
{
    if (paramTypeOf(value) != ParamType::String)
        return paramValueText(value);
    auto text = std::get<std::string>(value);
    // A text of 40 bytes is shown whole; one of 41 is shown as its first 40 followed by three
    // dots, inside the quotes.
    if (text.size() > 40)
        text = text.substr(0, 40) + "...";
    return inQuotes(text);
}

} // namespace

ParamStore::ParamStore(Log& log)
    : m_log(log)
{ }

ParamStore::~ParamStore() = default;

// The maps are rebuilt from nothing, so written values are first copied aside and then checked one
// by one against the new types. A name that was never written isn't copied: if its initial value
// goes from 3 to 5, it reads 5 afterwards.
void ParamStore::setDeclarations(const ParamDeclarations& declarations)
{
    std::map<std::string, ParamValue, std::less<>> written;
    for (const auto& name : m_written)
        written.emplace(name, m_values.at(name));
    for (const auto& name : m_changed)
        written.insert_or_assign(name, m_values.at(name));

    m_declared.clear();
    m_initial.clear();
    m_values.clear();
    for (const auto& [name, declaration] : declarations.entries()) {
        m_declared.emplace(name, declaration.type);
        m_initial.emplace(name, declaration.initial);
        m_values.emplace(name, declaration.initial);
    }
    m_dataVersion = declarations.version();

    // The pending names are set aside so that m_changed can be refilled with only those whose
    // values survive. A moved-from set has unspecified content, hence the clear().
    auto changed = std::move(m_changed);
    m_changed.clear();
    m_written.clear();
    for (auto& [name, value] : written) {
        bool pending = changed.contains(name);
        restoreWritten(name, std::move(value), "written value");
        // restoreWritten adds the name to m_written whenever it keeps the value, so a name still
        // absent there was refused for its type.
        if (pending && m_values.contains(name) && !m_written.contains(name))
            continue; // dropped: its type no longer fits
        if (pending)
            m_changed.insert(name);
    }
}

// On a type mismatch this returns without touching m_values, so the caller must have put the
// initial value there already. The name also stays out of m_written and goes on following the
// declaration.
void ParamStore::restoreWritten(const std::string& name, ParamValue value, std::string_view source)
{
    auto declared = m_declared.find(name);
    if (declared == m_declared.end()) {
        // Kept: the player's data is not dropped because a data set no longer
        // declares it. A later data set may declare it again.
        writeFault(name,
            "ParamStore: data fault: " + std::string(source) + " of " + inQuotes(name)
                + " is kept, but the data set does not declare the parameter");
        m_values.insert_or_assign(name, std::move(value));
        m_written.insert(name);
        return;
    }
    if (declared->second != paramTypeOf(value)) {
        writeFault(name,
            "ParamStore: data fault: " + std::string(source) + " of " + inQuotes(name) + " is "
                + typeName(paramTypeOf(value)) + " " + shown(value) + ", but the data set declares it "
                + typeName(declared->second) + "; using the declared initial value "
                + shown(m_initial.at(name)));
        return;
    }
    m_values.insert_or_assign(name, std::move(value));
    m_written.insert(name);
}

void ParamStore::attachSave(SaveStore* save)
{
    // Kept even when the save isn't open, since commit() tests isOpen() again on its own.
    m_save = save;
    if (!m_save || !m_save->isOpen())
        return;
    for (const auto& saved : m_save->values()) {
        if (m_changed.contains(saved.name))
            continue; // written in this run before the save was attached: newer
        restoreWritten(saved.name, saved.value, "saved value");
    }
    // Read before it is replaced, so that a change can be logged with both versions. A save that
    // has no version yet gets one without a log line.
    auto previous = m_save->meta("data_version");
    if (!previous || *previous != m_dataVersion) {
        if (previous)
            m_log.info(
                "ParamStore: data set version " + inQuotes(*previous) + " -> " + inQuotes(m_dataVersion));
        m_save->setMeta("data_version", m_dataVersion);
    }
}

void ParamStore::forgetWritten()
{
    m_values.clear();
    for (const auto& [name, initial] : m_initial)
        m_values.emplace(name, initial);
    m_written.clear();
    m_changed.clear();
}

void ParamStore::fault(std::string_view name, std::string_view expected, std::string_view found) const
{
    // emplace tells whether the name was new, so the test and the record are one step. m_reported
    // is mutable because the const reads end up here.
    if (!m_reported.emplace(name).second)
        return;
    m_log.error("ParamStore: data fault: parameter " + inQuotes(name) + " read as " + std::string(expected)
        + ", found " + std::string(found));
}

void ParamStore::writeFault(std::string_view name, const std::string& message)
{
    // Refused writes and restored values share this set: a name logged while the save was attached
    // stays quiet when SetParam refuses it later.
    if (!m_reportedWrites.emplace(name).second)
        return;
    m_log.error(message);
}

// The pointer leads into m_values and its content changes with the next write, so the getters copy
// the value at once.
const ParamValue* ParamStore::typed(std::string_view name, ParamType type) const
{
    auto it = m_values.find(name);
    if (it == m_values.end()) {
        fault(name, paramTypeName(type), "no such parameter (reading the default)");
        return nullptr;
    }
    if (paramTypeOf(it->second) != type) {
        fault(name, paramTypeName(type),
            std::string(paramTypeName(paramTypeOf(it->second))) + " " + shown(it->second)
                + " (reading the default)");
        return nullptr;
    }
    return &it->second;
}

std::optional<ParamValue> ParamStore::GetParam(std::string_view name) const
{
    auto it = m_values.find(name);
    if (it == m_values.end()) {
        fault(name, "any type", "no such parameter");
        return std::nullopt;
    }
    return it->second;
}

std::int32_t ParamStore::GetInt(std::string_view name) const
{
    auto* value = typed(name, ParamType::Int);
    return value ? std::get<std::int32_t>(*value) : 0;
}

bool ParamStore::GetBool(std::string_view name) const
{
    auto* value = typed(name, ParamType::Bool);
    return value ? std::get<bool>(*value) : false;
}

std::string ParamStore::GetString(std::string_view name) const
{
    auto* value = typed(name, ParamType::String);
    return value ? std::get<std::string>(*value) : std::string();
}

// Setting a never-written parameter to its initial value still records it. With an initial value
// of 3, writing 3 pins it, and a later data set that declares 5 no longer changes what is read.
void ParamStore::SetParam(std::string_view name, ParamValue value)
{
    auto declared = m_declared.find(name);
    auto current = m_values.find(name);
    if (declared != m_declared.end()) {
        // Checked before anything is modified, so a refused write leaves both the value and the
        // pending names as they were.
        if (declared->second != paramTypeOf(value)) {
            writeFault(name,
                "ParamStore: data fault: parameter " + inQuotes(name) + " is declared "
                    + typeName(declared->second) + ", but " + typeName(paramTypeOf(value)) + " "
                    + shown(value) + " was written; the write is ignored");
            return;
        }
    } else if (current == m_values.end()) {
        // Reached only while the name has no value yet, so later writes to it don't come here.
        // With no declared type to compare against, those writes may also change its type.
        writeFault(name,
            "ParamStore: data fault: parameter " + inQuotes(name)
                + " is not declared by the data set; stored anyway as " + typeName(paramTypeOf(value)));
    }
    // Writing the value a saved parameter already holds changes nothing; the
    // frame then needs no transaction.
    if (current != m_values.end() && current->second == value && m_written.contains(name))
        return;
    std::string key(name);
    if (current != m_values.end())
        current->second = std::move(value);
    else
        m_values.emplace(key, std::move(value));
    // Only the name is noted. commit() looks the value up, so several writes in one frame become
    // one saved row with the last value.
    m_changed.insert(std::move(key));
}

bool ParamStore::has(std::string_view name) const
{
    return m_values.contains(name);
}

std::optional<ParamType> ParamStore::declaredType(std::string_view name) const
{
    auto it = m_declared.find(name);
    if (it == m_declared.end())
        return std::nullopt;
    return it->second;
}

std::set<std::string> ParamStore::names() const
{
    std::set<std::string> out;
    for (const auto& [name, value] : m_values)
        out.insert(name);
    return out;
}

std::int32_t ParamStore::saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// At 2147483000 a delta of 1000 gives the 64-bit sum 2147484000, which saturates to 2147483647.
// The result goes through SetParam, so it becomes pending like any other write.
std::int32_t ParamStore::AddInt(std::string_view name, std::int64_t delta)
{
    // Both within 64 bits: a 32-bit value plus a delta the callers keep small.
    std::int64_t sum
        = std::int64_t(GetInt(name)) + std::clamp<std::int64_t>(delta, INT32_MIN * 2LL, INT32_MAX * 2LL);
    std::int32_t value = saturate(sum);
    SetParam(name, value);
    return value;
}

bool ParamStore::commit()
{
    if (m_changed.empty())
        return true;
    // Without an open save this step is skipped and the changes count as written in memory, so
    // dirty() turns false all the same.
    if (m_save && m_save->isOpen()) {
        std::vector<SavedParam> changes;
        changes.reserve(m_changed.size());
        for (const auto& name : m_changed)
            changes.push_back({ name, m_values.at(name) });
        if (!m_save->write(changes))
            return false; // the save logged why; the changes stay pending for the next frame
    }
    // merge() moves only names that m_written lacks and leaves the others behind in m_changed, so
    // the clear() is needed to end the pending state.
    m_written.merge(m_changed);
    m_changed.clear();
    return true;
}

} // namespace tovrin
