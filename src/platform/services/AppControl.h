#pragma once
// What the game may ask of the application: quit, load a scene again (scene
// 0 is the game scene; loading it runs start-up from the beginning), or read
// the data set again and then load the game scene.
// Both take effect after the current frame. The configuration screen applies
// and saves the settings it changed in the settings service.

#include <string>

namespace tovrin {

class AppControl {
public:
    virtual ~AppControl() = default;
    virtual void Quit() = 0;
    virtual void LoadScene(int index) = 0;
    // Reads the data set again (a download may have changed what is in use)
    // and loads the game scene, after the current frame.
    virtual void ReloadDataSet() { LoadScene(0); }
    virtual bool quitRequested() const = 0;
    // Applies the reading and window settings to the engine and the scene now.
    virtual void ApplySettings() { }
    // Saves the settings file; false and `problem` when it cannot be written.
    virtual bool SaveSettings(std::string& problem) { return true; }
};

} // namespace tovrin
