#pragma once
// How the tray menu hands things to the desktop: a document to its
// registered program or a drive's root folder to the file manager (both as
// the desktop opens a file URL), a trusted launcher to be started. DesktopOpener does it through the platform layer
// (nothing ever goes through a shell); RecordingOpener notes the calls for tests.

#include <string>
#include <vector>

class TrayOpener {
public:
    virtual ~TrayOpener() = default;
    // Each returns false when the desktop or GIO reports a failure.
    virtual bool open(const std::string& path) = 0;
    virtual bool launch(const std::string& desktopEntry) = 0;
};

class DesktopOpener : public TrayOpener {
public:
    bool open(const std::string& path) override;
    bool launch(const std::string& desktopEntry) override;
};

class RecordingOpener : public TrayOpener {
public:
    struct Call {
        enum Kind { Open, Launch } kind;
        std::string path;
        bool operator==(const Call&) const = default;
    };

    bool open(const std::string& path) override { return note(Call::Open, path); }
    bool launch(const std::string& desktopEntry) override { return note(Call::Launch, desktopEntry); }

    // What every later call answers (true unless told otherwise).
    void setSucceeds(bool on) { succeeds_ = on; }
    const std::vector<Call>& calls() const { return calls_; }

private:
    bool note(Call::Kind kind, const std::string& path)
    {
        calls_.push_back({kind, path});
        return succeeds_;
    }

    std::vector<Call> calls_;
    bool succeeds_ = true;
};
