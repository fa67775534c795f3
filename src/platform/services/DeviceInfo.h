#pragma once
// What the game may tell about the device: its model and operating system,
// used in the contact mail.

#include <string>

namespace tovrin {

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual std::string deviceModel() const = 0;
    virtual std::string operatingSystem() const = 0;
};

// Reads the machine's name and kernel with uname().
class SystemDeviceInfo final : public DeviceInfo {
public:
    std::string deviceModel() const override;
    std::string operatingSystem() const override;
};

class FixedDeviceInfo final : public DeviceInfo {
public:
    FixedDeviceInfo(std::string model, std::string os)
        : m_model(std::move(model))
        , m_os(std::move(os))
    {
    }
    std::string deviceModel() const override { return m_model; }
    std::string operatingSystem() const override { return m_os; }
    void set(std::string model, std::string os)
    {
        m_model = std::move(model);
        m_os = std::move(os);
    }

private:
    std::string m_model;
    std::string m_os;
};

} // namespace tovrin
