/*
 * Decides where a line of text may be split into phrases by adding up learned weights. The model's
 * JSON is read once into one table per feature, keyed by short character sequences, while the sum
 * of all weights is kept. For each gap between two characters, the sequences around it are looked
 * up and their weights added. The gap is a boundary when that score exceeds half the model's sum.
 */
#include "platform/scene/PhraseBreaker.h"

#include "platform/scene/TextLayout.h"

#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace tovrin {

extern const char* const kJapanesePhraseModel; // generated from phrases-ja.json

namespace {
// A name's position here is the index of its table, so the order must agree with the Feature
// values used for lookup.
constexpr const char* kFeatureNames[]
    = { "UW1", "UW2", "UW3", "UW4", "UW5", "UW6", "BW1", "BW2", "BW3", "TW1", "TW2", "TW3", "TW4" };

std::u32string decodeAll(std::string_view text)
{
    std::u32string out;
    // The loop has no step of its own: decode must advance pos past each character it reads.
    for (size_t pos = 0; pos < text.size();)
        out += TextLayout::decode(text, pos);
    return out;
}
} // namespace

namespace {
// Reads the model's tables straight into the weight maps, with no document
// in between (the model is read at the first text laid out).
class ModelReader {
public:
    using json = nlohmann::json;
    ModelReader(std::unordered_map<std::u32string, int>* weights, long long& total)
        : m_weights(weights)
        , m_total(total)
    { }

    bool start_object(std::size_t)
    {
        // Depth 1 is the outer object and depth 2 a feature's table; anything deeper is refused.
        if (++m_depth > 2)
            throw std::runtime_error(
                "phrase model: feature \"" + m_featureName + "\" is not a table of weights");
        return true;
    }
    bool end_object()
    {
        --m_depth;
        return true;
    }
    bool key(std::string& key)
    {
        // At depth 1 a key selects the table that the following weights go into; at depth 2 it is
        // the character sequence of the next weight.
        if (m_depth == 1) {
            m_feature = -1;
            for (int f = 0; f < static_cast<int>(std::size(kFeatureNames)); ++f)
                if (key == kFeatureNames[f])
                    m_feature = f;
            if (m_feature < 0)
                throw std::runtime_error("phrase model: unknown feature \"" + key + "\"");
            m_featureName = key;
        } else {
            m_key = key;
        }
        return true;
    }
    bool number_integer(json::number_integer_t value) { return weight(value); }
    bool number_unsigned(json::number_unsigned_t value) { return weight(static_cast<long long>(value)); }
    bool number_float(json::number_float_t, const std::string&) { return notAWeight(); }
    bool null() { return notAWeight(); }
    bool boolean(bool) { return notAWeight(); }
    bool string(std::string&) { return notAWeight(); }
    bool binary(json::binary_t&) { return notAWeight(); }
    bool start_array(std::size_t) { return notAWeight(); }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string&, const json::exception& e)
    {
        // Throwing, here and for every malformed value, carries the error out of the constructor,
        // so no partly read model comes into use.
        throw std::runtime_error(std::string("phrase model: not JSON: ") + e.what());
    }

private:
    bool weight(long long value)
    {
        // Weights are stored as int, so a larger value is refused, as is a number outside a
        // feature table.
        if (m_depth != 2 || value < std::numeric_limits<int>::min()
            || value > std::numeric_limits<int>::max())
            return notAWeight();
        m_weights[m_feature][decodeAll(m_key)] = static_cast<int>(value);
        m_total += value;
        return true;
    }
    bool notAWeight()
    {
        // Above the tables there is no weight to name, so the message describes the missing object
        // or table instead.
        if (m_depth < 2)
            throw std::runtime_error(m_depth == 0
                    ? "phrase model: expected an object of feature tables"
                    : "phrase model: feature \"" + m_featureName + "\" is not a table");
        throw std::runtime_error(
            "phrase model: weight of \"" + m_key + "\" in " + m_featureName + " is not an integer");
    }

    std::unordered_map<std::u32string, int>* m_weights;
    long long& m_total;
    int m_depth = 0;
    int m_feature = -1;
    std::string m_featureName;
    std::string m_key;
};
} // namespace

PhraseBreaker::PhraseBreaker(std::string_view modelJson)
{
    ModelReader reader(m_weights, m_total);
    nlohmann::json::sax_parse(modelJson, &reader);
}

const PhraseBreaker& PhraseBreaker::japanese()
{
    // Built on the first call and shared by later ones; initialisation of a local static is
    // thread-safe.
    static const PhraseBreaker model(kJapanesePhraseModel);
    return model;
}

std::vector<bool> PhraseBreaker::boundaries(std::u32string_view text) const
{
    const long long n = static_cast<long long>(text.size());
    // out[i] refers to the gap before character i. out[0] stays false, as nothing precedes it, and
    // an empty text gives an empty result.
    std::vector<bool> out(text.size(), false);
    // The weight of the characters [from, to) relative to the gap, when they
    // all lie inside the text.
    auto weight = [&](Feature f, long long from, long long to) -> long long {
        // Near the ends of the text some windows stick out; they add nothing, just like sequences
        // the model does not know.
        if (from < 0 || to > n)
            return 0;
        auto& table = m_weights[f];
        auto it = table.find(std::u32string(text.substr(from, to - from)));
        return it == table.end() ? 0 : it->second;
    };
    for (long long i = 1; i < n; ++i) {
        long long score = 0;
        // The windows slide with the gap. For "abcdef" and i = 3, UW1 to UW6 see a to f one by
        // one, BW1 to BW3 see "bc", "cd" and "de", and TW1 to TW4 see "abc", "bcd", "cde" and
        // "def".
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
