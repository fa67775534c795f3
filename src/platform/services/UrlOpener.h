#pragma once
// Opens an address with the system's handler (a mailto: link in the mail
// program, the store page in the browser). The recording version keeps the
// addresses instead, for tests and play scripts.

#include <string>
#include <vector>

namespace tovrin {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void OpenURL(const std::string& url) = 0;
    const std::string& lastUrl() const { return m_last; }
    const std::vector<std::string>& opened() const { return m_opened; }

protected:
    void remember(const std::string& url)
    {
        m_last = url;
        m_opened.push_back(url);
    }

private:
    std::string m_last;
    std::vector<std::string> m_opened;
};

// Runs xdg-open with the address as one argument (never through a shell); in
// the web build the browser opens it.
class SystemUrlOpener final : public UrlOpener {
public:
    void OpenURL(const std::string& url) override;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    void OpenURL(const std::string& url) override { remember(url); }
};

} // namespace tovrin
