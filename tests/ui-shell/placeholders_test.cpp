// The views for no amplifier and for an empty chain slot: the category shown for the focused
// node, the "Add Effect" action, the support link and "Rescan".
#include "support/ShellTest.h"

#include "app-support/RecordingUrlLauncher.h"
#include "application/root/NoAmpContainer.h"
#include "application/ui/shell/NoEffectContainer.h"
#include "application/ui/toolkit/Palette.h"
#include "ui-support/GuiTest.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace kvex::test
{
namespace
{

using sevo::ui::NoAmpContainer;
using sevo::ui::NoEffectContainer;

// The amplifier is attached in the constructor because the tests focus nodes of its chain. If a
// wait in attach fails, GoogleTest counts it as a fatal failure during construction and skips the
// test body.
class NoEffectTest : public ShellTest
{
protected:
    NoEffectTest()
    {
        attach();
        view.setSize(600, 400);
    }

    std::string category() const { return view.getCategoryLabel().getText().toStdString(); }

    NoEffectContainer view{chain, assets};
};

TEST_F(NoEffectTest, TheFocusedNodeNamesItsCategory)
{
    struct Case
    {
        std::string nodeId;
        std::string shown;
    };
    // One view goes through all the cases, so each focus must replace the label left by the one
    // before.
    for (const auto& c : std::vector<Case>{{"stomp", "STOMPBOX"}, {"mod", "MODULATION"}, {"delay", "DELAY"}})
    {
        // The label is read straight after the call, with no message loop between, so the view has
        // to update synchronously.
        chain.setFocusedNode(c.nodeId);
        EXPECT_EQ(category(), c.shown);
    }
    EXPECT_EQ(view.getCategoryLabel().getX(), 36);
    // The label runs from its 36 pixel indent to the right edge of the 600 pixel wide view.
    EXPECT_EQ(view.getCategoryLabel().getRight(), 600);
    EXPECT_EQ(view.getMessageLabel().getText(), "No effect has been added.");
}

TEST_F(NoEffectTest, AddEffectActsOnlyAfterAFocusAndAsksForThatSlot)
{
    std::vector<std::string> swaps;
    sevo::ui::ScopedConnection watch =
        chain.swapRequested.connect([&](const sevo::ui::NodeState& node) { swaps.push_back(node.nodeId); });
    // Calling the handler directly runs the action at once, without a posted click.
    view.getAddEffectButton().onClick();
    EXPECT_TRUE(swaps.empty()) << "nothing before a node was focused";

    chain.setFocusedNode("mod");
    view.getAddEffectButton().onClick();
    // Exactly one entry: the click made before the focus is dropped, not kept and replayed.
    EXPECT_EQ(swaps, std::vector<std::string>{"mod"});
}

TEST_F(NoEffectTest, AnEmptyOrUnknownFocusKeepsTheLabelAndTheAction)
{
    chain.setFocusedNode("stomp");
    // Capture starts after the valid focus, so the counts below cover just the empty and the
    // unknown id.
    LogCapture log;
    // An empty id is ignored silently, while an unknown one is logged. Both leave the last good
    // node in place.
    chain.setFocusedNode("");
    EXPECT_EQ(category(), "STOMPBOX");
    EXPECT_TRUE(log.messages().empty());

    chain.setFocusedNode("nowhere");
    EXPECT_EQ(category(), "STOMPBOX");
    ASSERT_EQ(log.messages().size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The rest
    // of the message carries the error detail.
    EXPECT_EQ(log.messages().front().rfind("Could not setup focused node!\n\t", 0), 0u)
        << log.messages().front();
    EXPECT_NE(log.messages().front().find("nodeModelForId"), std::string::npos);

    std::vector<std::string> swaps;
    sevo::ui::ScopedConnection watch =
        chain.swapRequested.connect([&](const sevo::ui::NodeState& node) { swaps.push_back(node.nodeId); });
    view.getAddEffectButton().onClick();
    EXPECT_EQ(swaps, std::vector<std::string>{"stomp"});
}

TEST_F(NoEffectTest, PaintsOnTheChainBackground)
{
    chain.setFocusedNode("delay");
    const auto picture = sevo::test::paintToImage(view);
    // The point lies left of the label, which starts at 36, so no text can cover it.
    EXPECT_TRUE(sevo::test::pixelIs(picture, 5, 5, sevo::ui::Palette::chainBackground));
}

// No amplifier is attached here, the state in which this view is shown.
class NoAmpTest : public ShellTest
{
protected:
    NoAmpTest() { view.setSize(800, 600); }

    // Adds (or with an empty text removes) the support site in the services file.
    void setSupportSite(const std::string& site)
    {
        const auto path = recorder.configHome() / "Corvane Zuverazediz" / "Corvane Sevo" / "services.json";
        // Reads the whole file so that its other entries survive the rewrite. The temporary stream
        // is closed at the end of this statement, before the same path is opened for writing; a
        // missing or malformed file makes parse throw.
        nlohmann::json services = nlohmann::json::parse(std::ifstream(path));
        if (site.empty())
            services.erase("supportSiteBase");
        else
            services["supportSiteBase"] = site;
        // The temporary stream flushes and closes here, so the new content can be read as soon as
        // the function returns.
        std::ofstream(path) << services.dump(2);
    }

    // The file outlives the test, so the key is taken out again for the tests that follow.
    ~NoAmpTest() override { setSupportSite(""); }

    int rescans = 0;
    NoAmpContainer view{[this] { ++rescans; }, assets};
};

TEST_F(NoAmpTest, NeedHelpOpensTheSupportPageAndReportsTheClick)
{
    // The view was built before this write, so the test passes only if the address is looked up
    // later than construction.
    setSupportSite("https://help.example.test/");
    const auto installation = RecordingUrlLauncher::install();
    view.getHelpLink().triggerClick();
    // JUCE posts a triggered click instead of running it, so the message loop has to turn before
    // anything opens.
    ASSERT_TRUE(pumpUntil([&] { return !installation->launcher().opened().empty(); }));
    EXPECT_EQ(installation->launcher().opened(),
              std::vector<std::string>{"https://help.example.test/SevoSupport"});
    // A JUCE hyperlink button opens its own URL when clicked; leaving it empty keeps the page from
    // being opened a second time.
    EXPECT_TRUE(view.getHelpLink().getURL().isEmpty()) << "JUCE's own launcher never sees an address";
    ASSERT_TRUE(recorder.waitForCount("Help Link Clicked", 1));
    EXPECT_EQ(tracked("Help Link Clicked").front(),
              (std::map<std::string, std::string>{{"from", "signal_chain"}}));
}

TEST_F(NoAmpTest, WithoutASupportSiteTheLinkOpensNothingAndLogsIt)
{
    setSupportSite("");
    const auto installation = RecordingUrlLauncher::install();
    LogCapture log;
    view.getHelpLink().triggerClick();
    // The log entry shows that the click was handled. Before that, an empty list of opened pages
    // would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return !log.messages().empty(); }));
    EXPECT_TRUE(installation->launcher().opened().empty());
    // The click is reported even though no page could be opened.
    ASSERT_TRUE(recorder.waitForCount("Help Link Clicked", 1));
}

TEST_F(NoAmpTest, RescanReportsTheClickThenRescans)
{
    view.getRescanButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return rescans == 1; }));
    ASSERT_TRUE(recorder.waitForCount("Rescan Clicked", 1));
    EXPECT_EQ(tracked("Rescan Clicked").front(),
              (std::map<std::string, std::string>{{"from", "signal_chain"}}));
}

TEST_F(NoAmpTest, TheTextsAndTheLayout)
{
    EXPECT_EQ(view.getTitleLabel().getText(), "No Device Connected.");
    EXPECT_EQ(view.getHintLabel().getText(),
              "Plug your computer into your amp with a USB to micro USB Cable.");
    EXPECT_EQ(view.getHelpLink().getButtonText(), "Need Help?");
    EXPECT_EQ(view.getRescanButton().getText(), "Rescan");
    // The 463 pixel layout is centred in 600: (600 - 463) / 2 = 68.5, so 68 pixels lie above it
    // and 69 below.
    EXPECT_EQ(view.getMainLayout().getBounds(), juce::Rectangle<int>(0, 68, 800, 463));
    EXPECT_EQ(view.getTitleLabel().getHeight(), 35);
    EXPECT_EQ(view.getRescanButton().getWidth(), 110);
    // The hint ends where the link begins, the pair centred in the row.
    const auto hint = view.getHintLabel().getBoundsInParent();
    const auto link = view.getHelpLink().getBoundsInParent();
    EXPECT_EQ(hint.getRight(), link.getX());
    // The left gap must equal the right gap; one pixel is allowed because an odd remainder cannot
    // be split evenly.
    EXPECT_NEAR(hint.getX(), 800 - link.getRight(), 1);
}

} // namespace
} // namespace kvex::test
