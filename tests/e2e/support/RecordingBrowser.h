#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kvex::sevo::e2e
{

// An `xdg-open` of our own, first on PATH for every editor started while it lives: it records each
// address it is asked to open and, for a sign-in page, answers as the browser and the desktop would
// once the user has signed in: it starts a second editor with the redirect address (`redirect`, the
// page's "state" value appended), which hands it over to the first.
class RecordingBrowser
{
public:
    explicit RecordingBrowser(std::string redirect);
    ~RecordingBrowser();
    RecordingBrowser(const RecordingBrowser&) = delete;
    RecordingBrowser& operator=(const RecordingBrowser&) = delete;

    // The addresses opened so far, in order.
    std::vector<std::string> opened() const;
    // Whether the second editor has ended (it hands over and quits at once).
    bool answerFinished() const;

private:
    std::filesystem::path folder_;
    std::string previousPath_;
};

} // namespace kvex::sevo::e2e
