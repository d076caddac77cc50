#pragma once

#include "application/platform/UrlLauncher.h"

#include <memory>
#include <string>
#include <vector>

namespace kvex::test
{

// Records the addresses the editor asks to open instead of starting a browser. `install` makes it the
// process-wide launcher until the returned guard is destroyed.
class RecordingUrlLauncher : public sevo::ui::UrlLauncher
{
public:
    // How the stand-in opener fares: it opens the page, cannot be started (no xdg-open on this
    // computer), or starts and reports a failure on exit.
    enum class Outcome
    {
        opens,
        cannotStart,
        failsOnExit,
    };

    bool open(const std::string& url, Completion onExit = {}) override;

    void setOutcome(Outcome newOutcome) { outcome_ = newOutcome; }

    const std::vector<std::string>& opened() const { return opened_; }
    void clear() { opened_.clear(); }

    class Installation
    {
    public:
        explicit Installation(std::shared_ptr<RecordingUrlLauncher> launcher);
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

        RecordingUrlLauncher& launcher() const { return *launcher_; }

    private:
        std::shared_ptr<RecordingUrlLauncher> launcher_;
    };

    static std::unique_ptr<Installation> install();

private:
    std::vector<std::string> opened_;
    Outcome outcome_ = Outcome::opens;
};

} // namespace kvex::test
