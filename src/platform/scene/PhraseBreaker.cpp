#include "platform/scene/PhraseBreaker.h"

#include "platform/scene/TextLayout.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace tovrin {

extern const char* const kJapanesePhraseModel; // generated from phrases-ja.json

namespace {
constexpr const char* kFeatureNames[]
    = { "UW1", "UW2", "UW3", "UW4", "UW5", "UW6", "BW1", "BW2", "BW3", "TW1", "TW2", "TW3", "TW4" };

std::u32string decodeAll(std::string_view text)
{
    std::u32string out;
    for (size_t pos = 0; pos < text.size();)
        out += TextLayout::decode(text, pos);
    return out;
}
} // namespace

PhraseBreaker::PhraseBreaker(std::string_view modelJson)
{
    nlohmann::json model;
    try {
        model = nlohmann::json::parse(modelJson);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("phrase model: not JSON: ") + e.what());
    }
    if (!model.is_object())
        throw std::runtime_error("phrase model: expected an object of feature tables");
    long long total = 0;
    for (auto& [name, table] : model.items()) {
        int feature = -1;
        for (int f = 0; f < FeatureCount; ++f)
            if (name == kFeatureNames[f])
                feature = f;
        if (feature < 0)
            throw std::runtime_error("phrase model: unknown feature \"" + name + "\"");
        if (!table.is_object())
            throw std::runtime_error("phrase model: feature \"" + name + "\" is not a table");
        for (auto& [key, weight] : table.items()) {
            if (!weight.is_number_integer())
                throw std::runtime_error(
                    "phrase model: weight of \"" + key + "\" in " + name + " is not an integer");
            int w = weight.get<int>();
            m_weights[feature][decodeAll(key)] = w;
            total += w;
        }
    }
    m_total = total;
}

const PhraseBreaker& PhraseBreaker::japanese()
{
    static const PhraseBreaker model(kJapanesePhraseModel);
    return model;
}

std::vector<bool> PhraseBreaker::boundaries(std::u32string_view text) const
{
    const long long n = static_cast<long long>(text.size());
    std::vector<bool> out(text.size(), false);
    // The weight of the characters [from, to) relative to the gap, when they
    // all lie inside the text.
    auto weight = [&](Feature f, long long from, long long to) -> long long {
        if (from < 0 || to > n)
            return 0;
        auto& table = m_weights[f];
        auto it = table.find(std::u32string(text.substr(from, to - from)));
        return it == table.end() ? 0 : it->second;
    };
    for (long long i = 1; i < n; ++i) {
        long long score = 0;
        score += weight(UW1, i - 3, i - 2) + weight(UW2, i - 2, i - 1) + weight(UW3, i - 1, i)
            + weight(UW4, i, i + 1) + weight(UW5, i + 1, i + 2) + weight(UW6, i + 2, i + 3);
        score += weight(BW1, i - 2, i) + weight(BW2, i - 1, i + 1) + weight(BW3, i, i + 2);
        score += weight(TW1, i - 3, i) + weight(TW2, i - 2, i + 1) + weight(TW3, i - 1, i + 2)
            + weight(TW4, i, i + 3);
        // More than half the model's total, compared in integers.
        out[i] = 2 * score > m_total;
    }
    return out;
}

} // namespace tovrin
