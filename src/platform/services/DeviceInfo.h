#pragma once
// What the game may tell about the device: its model, operating system and
// system language (its English name, "Japanese"), used in the contact mail.

#include <string>

namespace tovrin {

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual std::string deviceModel() const = 0;
    virtual std::string operatingSystem() const = 0;
    virtual std::string systemLanguage() const = 0;
};

// Reads the machine's name and kernel with uname(), the language from the
// locale environment (LC_ALL, LC_MESSAGES, LANG).
class SystemDeviceInfo final : public DeviceInfo {
public:
    std::string deviceModel() const override;
    std::string operatingSystem() const override;
    std::string systemLanguage() const override;
    // The English name of a locale's language ("ja_JP.UTF-8": "Japanese"); "Unknown" if not known.
    static std::string languageName(const std::string& locale);
};

class FixedDeviceInfo final : public DeviceInfo {
public:
    FixedDeviceInfo(std::string model, std::string os)
        : m_model(std::move(model))
        , m_os(std::move(os))
    { }
    std::string deviceModel() const override { return m_model; }
    std::string operatingSystem() const override { return m_os; }
    std::string systemLanguage() const override { return m_language; }
    void setLanguage(std::string language) { m_language = std::move(language); }
    void set(std::string model, std::string os)
    {
        m_model = std::move(model);
        m_os = std::move(os);
    }

private:
    std::string m_model;
    std::string m_os;
    std::string m_language = "Japanese";
};

} // namespace tovrin
