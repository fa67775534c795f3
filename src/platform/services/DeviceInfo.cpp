#include "platform/services/DeviceInfo.h"

#include <sys/utsname.h>

namespace tovrin {

std::string SystemDeviceInfo::deviceModel() const
{
    utsname info {};
    if (uname(&info) != 0)
        return "PC";
    return std::string(info.machine) + " PC";
}

std::string SystemDeviceInfo::operatingSystem() const
{
    utsname info {};
    if (uname(&info) != 0)
        return "Linux";
    return std::string(info.sysname) + " " + info.release;
}

} // namespace tovrin
