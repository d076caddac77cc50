/*
 * Puts a simulated amplifier under the backup pages and supplies their tests with clicks and pixel
 * checks. start() builds the controllers, then the bank, then the settings that refer to both, and
 * only then signs in and connects. Prompts raised by the settings land in asked with their action,
 * so a test decides whether to run it.
 */
#include "support/PageRig.h"

#include "ui-support/GuiTest.h"

#include <algorithm>
#include <cstdlib>

namespace kvex::test
{

PageTest::PageTest()
{
    amp.emplace(sim);
}

PageTest::~PageTest()
{
    // The handler captures this, so it goes first; settings refer to the bank and must be
    // destroyed before it.
    promptConnection.disconnect();
    settings.reset();
    bank.reset();
}

void PageTest::start(bool signedIn, bool connected)
{
    build();
    bank = std::make_unique<sevo::ui::PresetBankModel>(*manager);
    settings = std::make_unique<sevo::ui::Settings>(*manager, *bank);
    // Connected before signing in, so a prompt raised from there on is caught; a later prompt
    // overwrites an earlier one.
    promptConnection = settings->prompt.connect(
        [this](const sevo::ui::Settings::Prompt& prompt, const std::function<void()>& confirm) {
            asked = AskedPrompt{prompt, confirm};
        });
    if (signedIn)
        signIn();
    if (connected)
        connect();
}

void click(sevo::ui::CorvaneComponent& component)
{
    const auto now = juce::Time::getCurrentTime();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    auto& gesture = component.getClickGesture();
    gesture.mouseDown(sevo::test::mouseEvent(component, {20.0f, 20.0f}, left, &component, now));
    gesture.mouseUp(sevo::test::mouseEvent(component, {20.0f, 20.0f}, left, &component, now));
}

bool press(juce::Button& button)
{
    // triggerClick is asynchronous, hence the pumping. The wrapper refers to this local, so the
    // old handler is put back even after a timeout.
    bool clicked = false;
    auto previous = button.onClick;
    button.onClick = [&clicked, previous]
    {
        clicked = true;
        if (previous)
            previous();
    };
    button.triggerClick();
    const bool delivered = sevo::test::pumpUntil([&] { return clicked; }, std::chrono::milliseconds(2000));
    button.onClick = previous;
    return delivered;
}

int brightest(const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = sevo::test::pixelAt(image, x, y);
            best = std::max({best, static_cast<int>(pixel.getRed()), static_cast<int>(pixel.getGreen()),
                             static_cast<int>(pixel.getBlue())});
        }
    return best;
}

bool hasInk(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background, int threshold)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = sevo::test::pixelAt(image, x, y);
            // The difference must exceed the threshold: with 40, a channel of 60 on 20 is not ink,
            // 61 is.
            if (std::abs(pixel.getRed() - background.getRed()) > threshold ||
                std::abs(pixel.getGreen() - background.getGreen()) > threshold ||
                std::abs(pixel.getBlue() - background.getBlue()) > threshold)
                return true;
        }
    return false;
}

} // namespace kvex::test
