/*
 * Converts the record list between its stored JSON text and Omoides values, and searches and sorts
 * it. Parsing checks the outer object, then the list, then each record through readRecord, and
 * stops at the first fault with an error text instead of a document. Searching and sorting both
 * rely on storyNumber(), not on the raw storyId text.
 */
#include "game/state/OmoideJson.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace tovrin::game {

namespace {

// Reads one record; gives an error text when a member has the wrong type.
std::string readRecord(const nlohmann::json& item, Omoides& record)
{
    if (!item.is_object())
        return "a record is not a JSON object";
    if (auto it = item.find("characterId"); it != item.end()) {
        // The type test comes first because get() throws on a text or an object. The value is read
        // as long long so that 2147483648, one past the limit, is seen before narrowing.
        if (!it->is_number_integer() || it->get<long long>() < std::numeric_limits<std::int32_t>::min()
            || it->get<long long>() > std::numeric_limits<std::int32_t>::max())
            return "\"characterId\" is not a 32-bit integer";
        record.characterId = it->get<std::int32_t>();
    }
    if (auto it = item.find("position"); it != item.end()) {
        if (!it->is_string())
            return "\"position\" is not a text";
        record.position = it->get<std::string>();
    }
    if (auto it = item.find("storyId"); it != item.end()) {
        if (!it->is_string())
            return "\"storyId\" is not a text";
        record.storyId = it->get<std::string>();
    }
    if (auto it = item.find("kaihouFlag"); it != item.end()) {
        if (!it->is_boolean())
            return "\"kaihouFlag\" is not true or false";
        record.kaihouFlag = it->get<bool>();
    }
    // The empty text means success; parse() tests for exactly that.
    return {};
}

} // namespace

OmoideJsonParsed OmoideJson::parse(std::string_view text)
{
    OmoideJsonParsed result;
    // Handled before the parser, which would reject an empty text as invalid JSON.
    if (text.empty()) {
        result.document = OmoideJson {};
        return result;
    }
    // The false turns exceptions off: malformed text gives a discarded value, tested next.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        result.error = "not JSON";
        return result;
    }
    if (!json.is_object()) {
        result.error = "not a JSON object";
        return result;
    }
    OmoideJson document;
    if (auto list = json.find("omoides"); list != json.end()) {
        if (!list->is_array()) {
            result.error = "\"omoides\" is not a list";
            return result;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            Omoides record;
            if (auto error = readRecord((*list)[i], record); !error.empty()) {
                // The index counts from zero, so a fault in the second record reads "record 1:
                // ...".
                result.error = "record " + std::to_string(i) + ": " + error;
                return result;
            }
            document.omoides.push_back(std::move(record));
        }
    }
    // Set only after every record was read, so one bad record never yields a shortened list.
    result.document = std::move(document);
    return result;
}

std::string OmoideJson::dump() const
{
    // ordered_json keeps the members in the order written.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& record : omoides) {
        // A plain json object would sort its keys and put "kaihouFlag" before "position".
        nlohmann::ordered_json item;
        item["characterId"] = record.characterId;
        item["position"] = record.position;
        item["storyId"] = record.storyId;
        item["kaihouFlag"] = record.kaihouFlag;
        list.push_back(std::move(item));
    }
    nlohmann::ordered_json document;
    document["omoides"] = std::move(list);
    return document.dump();
}

bool OmoideJson::holds(std::int32_t characterId, std::int32_t story) const
{
    return std::any_of(omoides.begin(), omoides.end(), [&](const Omoides& record) {
        // A record without a story number equals no story, not even 0.
        return record.characterId == characterId && record.storyNumber() == story;
    });
}

void OmoideJson::sortByStory()
{
    std::stable_sort(omoides.begin(), omoides.end(), [](const Omoides& a, const Omoides& b) {
        auto left = a.storyNumber();
        auto right = b.storyNumber();
        // With no number on the right, the left goes first only if it has one; two without numbers
        // count as equal, as a strict ordering needs. Stories 10, none, 9 become 9, 10, none.
        if (!right)
            return left.has_value();
        return left && *left < *right;
    });
}

} // namespace tovrin::game
