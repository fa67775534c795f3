#pragma once
// What the game may ask of the application: quit, or load a scene again
// (scene 0 is the game scene; loading it runs start-up from the beginning).
// Both take effect after the current frame.

namespace tovrin {

class AppControl {
public:
    virtual ~AppControl() = default;
    virtual void Quit() = 0;
    virtual void LoadScene(int index) = 0;
    virtual bool quitRequested() const = 0;
};

} // namespace tovrin
