/*
 * Saves the shown preset to a file picked in a native dialog. Control passes from run through the
 * dialog's callback to write, which fetches the document, converts its line ends with fileText and
 * hands the result to writeReplacing. That function fills a hidden temporary file and renames it
 * over the target as its last step. A failure comes back as false with a reason, which write
 * passes to the error hook.
 */
#include "application/ui/shell/PresetExporter.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kvex::sevo::ui
{
namespace
{

// Reads errno, so it has to run before another system call, such as the unlink in a clean-up, can
// overwrite the value.
juce::String lastError(const char* step)
{
    return juce::String(step) + ": " + juce::String(std::strerror(errno));
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size())
    {
        // write may accept fewer bytes than offered. If 4 of 10 are taken, the next pass offers
        // the remaining 6, starting at offset 4.
        const auto count = ::write(fd, text.data() + written, text.size() - written);
        // A signal interrupted the call before it wrote anything, so the same range is offered
        // again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

PresetExporter::PresetExporter(NativeDialogs& dialogsToUse, Hooks hooksToUse)
    : dialogs(dialogsToUse)
    , hooks(std::move(hooksToUse))
{
}

void PresetExporter::run()
{
    // The dialog may answer after this exporter is gone. The weak token expires with the alive
    // member, and the callback tests it before touching this.
    std::weak_ptr<bool> token = alive;
    dialogs.chooseFileToSave(chooserTitle, pattern,
                             [this, token](const juce::File& chosen)
                             {
                                 if (token.expired() || chosen == juce::File())
                                     return;
                                 write(chosen);
                             });
}

void PresetExporter::write(const juce::File& target) const
{
    juce::String error;
    // The document is fetched after the file is chosen, so the text reflects the preset at that
    // moment, not at the call of run.
    if (writeReplacing(target, fileText(hooks.document()), error))
        return;
    if (hooks.showError)
        hooks.showError(failureTitle,
                        "The preset could not be written to " + target.getFullPathName() + ".\n\n" + error);
}

std::string PresetExporter::fileText(const std::string& document)
{
    std::string text;
    text.reserve(document.size());
    for (const char c : document)
    {
        // One byte becomes two here: "a\nb" has 3 bytes and leaves as "a\r\nb" with 4, so the
        // reserved size is just a starting point.
        if (c == '\n')
            text += "\r\n";
        else
            text += c;
    }
    return text;
}

bool PresetExporter::writeReplacing(const juce::File& target, const std::string& text, juce::String& error)
{
    const std::string path = target.getFullPathName().toStdString();
    // The temporary file shares the target's folder because rename cannot move a file across file
    // systems. For Lead.preset the template is .Lead.preset.XXXXXX, and mkstemp replaces the X
    // characters in place, so the string must be writable.
    std::string temporary = target.getParentDirectory()
                                .getChildFile("." + target.getFileName() + ".XXXXXX")
                                .getFullPathName()
                                .toStdString();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        error = lastError("Cannot create a file in the folder");
        return false;
    }
    // mkstemp makes the file 0600; an exported preset is an ordinary document.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // Flushing before the rename makes a late disk error show up while the old target is still
    // untouched.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    if (!written)
        error = lastError("Cannot write the file");
    // A close error counts as a failed write too, but it does not replace the reason of an earlier
    // one.
    if (::close(fd) != 0 && written)
    {
        error = lastError("Cannot write the file");
        ::unlink(temporary.c_str());
        return false;
    }
    if (!written)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = lastError("Cannot replace the file");
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace kvex::sevo::ui
