// Scene files: whatever the text, the loader gives a scene or its errors.
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/SceneLoader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
// Offers the loader a reference, an int, a float, a string and handlers with and without an
// argument, so that fuzzed scene text can reach the binding of each kind.
class Panel : public tovrin::Behaviour {
public:
    tovrin::SceneObject* target = nullptr;
    int count = 0;
    float seconds = 0;
    std::string label;
    void OnTap() { }
    void OnTapWith(int) { }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first call and reused, since it does not depend on the input. The scene and the
    // loader are new for each input, so no loaded objects carry over.
    static tovrin::BehaviourRegistry registry = [] {
        tovrin::BehaviourRegistry r;
        r.define<Panel>("Panel")
            .ref("target", &Panel::target)
            .field("count", &Panel::count)
            .field("seconds", &Panel::seconds)
            .field("label", &Panel::label)
            .handler("OnTap", &Panel::OnTap)
            .handler("OnTapWith", &Panel::OnTapWith);
        return r;
    }();
    tovrin::Scene scene;
    tovrin::SceneLoader loader(registry);
    auto result = loader.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", scene);
    (void)result.text();
    return 0;
}
