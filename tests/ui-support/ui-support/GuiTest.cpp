/*
 * Implements the helpers that GUI tests share: running the message loop, painting components into
 * images, comparing pixels, and making or delivering mouse events. A region check goes pixel by
 * pixel through pixelIs, so its failure text names the exact pixel and both colours. The helpers
 * keep no state of their own, but pumping and mouse delivery act on JUCE's global message manager
 * and modifier state and belong on the message thread.
 */
#include "ui-support/GuiTest.h"

#include <cstdlib>

namespace kvex::sevo::test
{

namespace
{

// How long each turn of the message loop runs before pumpUntil looks at its predicate again.
constexpr int pumpSliceMilliseconds = 2;

} // namespace

bool pumpUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto* messages = juce::MessageManager::getInstance();
    while (!predicate())
    {
        // Tested only after the predicate has failed, so a condition that came true during the
        // last slice still counts, even past the deadline.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        messages->runDispatchLoopUntil(pumpSliceMilliseconds);
    }
    return true;
}

void pumpPending()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
}

juce::Image paintToImage(juce::Component& component, float scale)
{
    // At least one pixel each way, so an empty component still gives a valid 1 x 1 image.
    // Fractions are rounded: 33 wide at scale 1.25 is 41.25 and becomes 41.
    const int width = juce::jmax(1, juce::roundToInt(static_cast<float>(component.getWidth()) * scale));
    const int height = juce::jmax(1, juce::roundToInt(static_cast<float>(component.getHeight()) * scale));
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    // The true makes JUCE ignore the component's own alpha, so one in mid-fade is painted at full
    // strength; the alpha of its children still counts.
    component.paintEntireComponent(g, true);
    return image;
}

juce::Colour pixelAt(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y);
}

bool sameArgb(juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto near = [tolerance](juce::uint8 a, juce::uint8 b)
    {
        // Subtracted as int so that the difference cannot wrap: 3 against 5 gives -2, which passes
        // with a tolerance of 2.
        return std::abs(int(a) - int(b)) <= tolerance;
    };
    return near(actual.getAlpha(), expected.getAlpha()) && near(actual.getRed(), expected.getRed()) &&
           near(actual.getGreen(), expected.getGreen()) && near(actual.getBlue(), expected.getBlue());
}

std::string argbText(juce::Colour colour)
{
    return "0x" + colour.toDisplayString(true).toLowerCase().toStdString();
}

::testing::AssertionResult pixelIs(const juce::Image& image, int x, int y, juce::Colour expected,
                                   int tolerance)
{
    // JUCE reads a pixel outside the image as transparent black, which would match an expected
    // transparent colour, so the bounds are checked first.
    if (!image.getBounds().contains(x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lies outside the "
                                             << image.getWidth() << " x " << image.getHeight() << " image";
    const auto actual = pixelAt(image, x, y);
    if (sameArgb(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << argbText(actual) << ", expected "
           << argbText(expected) << " (tolerance " << tolerance << ")";
}

::testing::AssertionResult regionIs(const juce::Image& image, juce::Rectangle<int> area,
                                    juce::Colour expected, int tolerance)
{
    if (!image.getBounds().contains(area))
        return ::testing::AssertionFailure() << "area " << area.toString() << " lies outside the image";
    // Goes row by row, so the pixel reported is the topmost wrong one, and the leftmost in its
    // row. An empty area within the image has no pixel to fail and succeeds.
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            auto result = pixelIs(image, x, y, expected, tolerance);
            if (!result)
                return result << " in area " << area.toString();
        }
    }
    return ::testing::AssertionSuccess();
}

bool savePng(const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream(image, stream);
}

juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<float> position,
                            juce::ModifierKeys modifiers, juce::Component* pressedOn,
                            juce::Time mouseDownTime)
{
    // The position also serves as the mouse-down position, so the event shows no drag distance; it
    // counts as a single click that was not dragged.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &target, pressedOn,
                            juce::Time::getCurrentTime(), position, mouseDownTime, 1, false);
}

bool sendMouse(juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;
    // The peer expects positions relative to its own component, the top-level window: for a child
    // at (10, 10), the point (5, 5) becomes (15, 15).
    const auto inPeer = peer->getComponent().getLocalPoint(&component, position);
    // The windowing code keeps the held keys here before it hands an event to the peer.
    juce::ModifierKeys::currentModifiers = modifiers;
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, modifiers,
                           juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    return true;
}

} // namespace kvex::sevo::test
