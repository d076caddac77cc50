#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/InfoView.h"
#include "application/ui/toolkit/WindowEventQueue.h"
#include "support/QueuedKey.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvex::sevo::ui
{
namespace
{

using test::pumpUntil;

// A window on the desktop that counts the Down keys it takes in.
class KeyWindow : public juce::Component
{
public:
    KeyWindow()
    {
        setWantsKeyboardFocus(true);
        setBounds(100, 100, 480, 320);
    }

    bool keyPressed(const juce::KeyPress& key) override
    {
        if (key.isKeyCode(juce::KeyPress::downKey))
            ++downs;
        return true;
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        ++paints;
    }

    int downs = 0;
    int paints = 0;
};

// A key the server has delivered while something else queried the display: the query read it
// into Xlib's queue, and nothing more arrives on the connection.
class WindowEventQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window.addToDesktop(0);
        window.setVisible(true);
        window.grabKeyboardFocus();
        // Painted once: a repaint would bring an event of its own along.
        ASSERT_TRUE(pumpUntil([&] { return window.isShowing() && window.paints > 0; }));
    }

    void queueDownKey()
    {
        ASSERT_GT(test::queueDownKeyBehindARoundTrip(window), 0) << "the key waits in Xlib's queue";
    }

    KeyWindow window;
};

// Called after each of its queries by whoever queries the display now and then; another round
// trip may read the call's own wake-up into the queue too, and the next call sends another.
TEST_F(WindowEventQueueTest, AKeyReadInByARoundTripIsTakenIn)
{
    queueDownKey();
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            takeInQueuedWindowEvents();
            return window.downs == 1;
        }));
}

// The help panel queries the pointer on every step: a key typed meanwhile still arrives.
class HelpPanelLookTest : public WindowEventQueueTest
{
protected:
    HelpPanelLookTest()
    {
        window.addAndMakeVisible(panel);
        panel.setBounds(0, 0, 420, 300);
    }

    AssetCatalog catalog;
    InfoView panel{catalog, [this]
                   {
                       return std::vector<juce::Component*>{&window};
                   }};
};

TEST_F(HelpPanelLookTest, AKeyQueuedMeanwhileIsTakenIn)
{
    queueDownKey();
    EXPECT_TRUE(pumpUntil([&] { return window.downs == 1; }));
}

} // namespace
} // namespace kvex::sevo::ui
