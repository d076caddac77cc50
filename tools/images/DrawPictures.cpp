// Draws every picture the editor embeds into a folder of the build tree, and writes the list of
// drawn files (absolute paths, in table order) for the resource-table generator.
//
// Usage: sevo_draw_pictures --looks <modules JSON> --pictures <pictures.txt> --output <folder>
//                           --list <list file>
//
// The fixed pictures come from pictures.txt; the amplifier faces and effect cases from the
// backgrounds the modules JSON names. PNG through JUCE's software renderer, SVG written as text.
// Pictures are independent of each other, so up to four are drawn at once.

#include "PictureArt.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

using kvex::sevo::images::Job;

// The signal chain picture halves both face sizes by integer division, here to 636 by 532, so keep
// them even.
constexpr int faceWidth = 1272;
constexpr int faceHeight = 1064;
// A right-aligned face runs to the detail page's right edge; drawn lower, it leaves room below.
constexpr int wideFaceHeight = 800;
constexpr int caseWidth = 640;
constexpr int caseHeight = 1040;
constexpr int thumbnailSize = 88;
// Frames run from 0 to 90, so two digits in the file name are enough.
constexpr int stripFrames = 91;

// Makes one job from a line of file, width, height and painter, or a job per frame from a line
// that starts with strip. Only empty lines and those with # as the very first character are
// skipped; a line of blanks counts as malformed. The first bad line throws and is quoted in the
// message.
std::vector<Job> readPictureList(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
    {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<Job> jobs;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line.front() == '#')
        {
            continue;
        }
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "strip")
        {
            std::string name, painter;
            int width = 0, height = 0;
            fields >> name >> width >> height >> painter;
            // A missing or non-numeric field puts the stream in a failed state, so this one test
            // covers short lines as well as sizes below 1.
            if (!fields || width <= 0 || height <= 0)
            {
                throw std::runtime_error("bad strip line: " + line);
            }
            for (int frame = 0; frame < stripFrames; ++frame)
            {
                // Zero-padding makes the names sort in frame order, from _00_2x.png to _90_2x.png.
                const auto number = juce::String(frame).paddedLeft('0', 2).toStdString();
                jobs.push_back({name + "_" + number + "_2x.png", width, height, painter, "", frame});
            }
            continue;
        }
        Job job;
        job.file = first;
        fields >> job.width >> job.height >> job.painter;
        if (!fields || job.width <= 0 || job.height <= 0)
        {
            throw std::runtime_error("bad picture line: " + line);
        }
        jobs.push_back(job);
    }
    return jobs;
}

// Faces and cases of every look the modules JSON holds, each once.
void addLookPictures(const nlohmann::json& family, std::set<std::string>& seen, std::vector<Job>& jobs)
{
    for (const auto& [unit, look] : family.items())
    {
        // Passes over the family key and whatever is not an object with a background, as the at
        // call below would throw without one.
        if (unit == "family" || !look.is_object() || !look.contains("background"))
        {
            continue;
        }
        const std::string background = look.at("background").get<std::string>();
        // A look can name another background for its thumbnail, so the thumbnail's file and
        // painting follow that name.
        const std::string thumbnail = look.value("thumbnail", background);
        if (background.empty())
        {
            continue;
        }
        // The file name is the key. Looks that share a background share its pictures, and the
        // first look met settles their size and painter.
        auto add = [&](Job job)
        {
            if (seen.insert(job.file).second)
            {
                jobs.push_back(std::move(job));
            }
        };
        // A search from the end that may start no later than position 0 can match only there, so
        // this tests for a prefix.
        if (background.rfind("case_", 0) == 0)
        {
            add({background + "_detail.png", caseWidth, caseHeight, "case-detail", background, 0});
            add({thumbnail + "_thumbnail.png", thumbnailSize, thumbnailSize, "case-thumbnail", thumbnail, 0});
        }
        else
        {
            const std::string base = "amp_" + background;
            // The alignment sets both size and painter: a right-aligned look gets a 1272 by 800
            // detail picture and a 636 by 400 chain picture from the wide-face painters.
            const bool wide = look.value("detailAlignment", std::string()) == "right";
            const int height = wide ? wideFaceHeight : faceHeight;
            const std::string painter = wide ? "wide-face" : "face";
            add({base + "_detail.png", faceWidth, height, painter + "-detail", background, 0});
            add({base + "_signal_chain.png", faceWidth / 2, height / 2, painter + "-chain", background, 0});
            add({"amp_" + thumbnail + "_thumbnail.png", thumbnailSize, thumbnailSize, painter + "-thumbnail",
                 thumbnail, 0});
        }
    }
}

std::vector<Job> lookPictures(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
    {
        throw std::runtime_error("cannot read " + path);
    }
    const auto document = nlohmann::json::parse(in);
    // One set spans the modules and the overrides. The modules go first, so an override adds only
    // pictures whose file names are new.
    std::set<std::string> seen;
    std::vector<Job> jobs;
    addLookPictures(document.at("modules"), seen, jobs);
    if (document.contains("modules_override"))
    {
        for (const auto& family : document.at("modules_override"))
        {
            addLookPictures(family, seen, jobs);
        }
    }
    return jobs;
}

// The string serves as a byte buffer: its size sets the length, so PNG data with zero bytes in it
// is written whole.
void writeFile(const juce::File& file, const std::string& text)
{
    if (!file.replaceWithData(text.data(), text.size()))
    {
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
    }
}

void drawJob(const Job& job, const juce::File& folder)
{
    const auto file = folder.getChildFile(job.file);
    // The size test keeps size() - 4 from wrapping round on short names. A name without the .svg
    // ending is written as PNG, whatever its extension.
    if (job.file.size() > 4 && job.file.compare(job.file.size() - 4, 4, ".svg") == 0)
    {
        writeFile(file, kvex::sevo::images::svgFor(job));
        return;
    }
    // The image starts cleared, so whatever the painter leaves untouched stays transparent.
    juce::Image image(juce::Image::ARGB, job.width, job.height, true, juce::SoftwareImageType());
    {
        // The inner scope ends the drawing context before the image is encoded.
        juce::Graphics g(image);
        kvex::sevo::images::paint(job, g);
    }
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(image, bytes))
    {
        throw std::runtime_error("cannot encode " + job.file);
    }
    writeFile(file, std::string(static_cast<const char*>(bytes.getData()), bytes.getDataSize()));
}

// Shares the jobs out among the workers through one atomic counter, so each index goes to exactly
// one of them. A failed job does not stop the rest; the first message recorded is thrown once all
// threads are done.
void drawAll(const std::vector<Job>& jobs, const juce::File& folder)
{
    std::atomic<std::size_t> next{0};
    std::mutex errorLock;
    std::string firstError;
    auto worker = [&]
    {
        for (auto i = next++; i < jobs.size(); i = next++)
        {
            // An exception that left a thread's function would end the whole program, so the error
            // is kept as text for the calling thread.
            try
            {
                drawJob(jobs[i], folder);
            }
            catch (const std::exception& error)
            {
                const std::lock_guard<std::mutex> lock(errorLock);
                if (firstError.empty())
                {
                    firstError = error.what();
                }
            }
        }
    };
    // hardware_concurrency may return 0 when the number is unknown, which the clamp turns into 1.
    // With 8 cores the count is 4: three new threads and the calling one.
    const auto count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < count; ++i)
    {
        threads.emplace_back(worker);
    }
    worker();
    for (auto& thread : threads)
    {
        thread.join();
    }
    // Read without errorLock, as the joins above have ended all other workers.
    if (!firstError.empty())
    {
        throw std::runtime_error(firstError);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string looks, pictures, output, list;
    // Options come in pairs after the program name, so a full command line has an odd argc: four
    // options make 9. A given option without its value fails here.
    bool known = argc % 2 == 1;
    for (int i = 1; known && i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        std::string* target = option == "--looks"      ? &looks
                              : option == "--pictures" ? &pictures
                              : option == "--output"   ? &output
                              : option == "--list"     ? &list
                                                       : nullptr;
        // An unknown option ends the loop and leads to the usage text; a repeated one overwrites
        // the earlier value.
        known = target != nullptr;
        if (known)
        {
            *target = argv[i + 1];
        }
    }
    if (!known || looks.empty() || pictures.empty() || output.empty() || list.empty())
    {
        std::cerr
            << "usage: sevo_draw_pictures --looks <json> --pictures <txt> --output <folder> --list <file>\n";
        return 2;
    }
    try
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        auto jobs = readPictureList(pictures);
        const auto fromLooks = lookPictures(looks);
        // The faces and cases go before the two textures that close the fixed list.
        const auto textures = std::find_if(jobs.begin(), jobs.end(),
                                           [](const Job& job) { return job.painter == "header-texture"; });
        // Without a header-texture job the search ends at end() and the look pictures go last. The
        // insert can move the vector's storage, so textures must not be used after it.
        jobs.insert(textures, fromLooks.begin(), fromLooks.end());

        const juce::File folder(output);
        if (!folder.createDirectory())
        {
            throw std::runtime_error("cannot create " + output);
        }
        kvex::sevo::images::prepareFonts();
        drawAll(jobs, folder);

        // The list follows the order of jobs, not the order in which threads finish. It is written
        // only after every picture has succeeded, since drawAll throws otherwise.
        std::ostringstream names;
        for (const auto& job : jobs)
        {
            names << folder.getChildFile(job.file).getFullPathName() << "\n";
        }
        writeFile(juce::File(list), names.str());
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "sevo_draw_pictures: " << error.what() << "\n";
        return 1;
    }
}
