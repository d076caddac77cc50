/*
 * Paints the knobs, legends, lamps, amplifier faces, effect cases and other screen pictures of an
 * editor in code, and builds its icons as SVG text. A Job describes one picture: its painter name
 * picks the drawing, its width and height set the size. For raster pictures paint() handles the
 * knob- and legend- prefixes itself and looks any other name up in painters(); svgFor() takes
 * vector pictures from iconBodies() or emptyPedal(). The larger drawings are laid out in fixed
 * design units and fitted to the job by a transform that a saved graphics state undoes afterwards.
 * An unknown painter, knob style or icon ends in std::runtime_error, an unknown legend kind in
 * nothing being drawn.
 */
#include "PictureArt.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace kvex::sevo::images
{
namespace
{

using juce::Colour;
using juce::Graphics;
using juce::Rectangle;

// A stable colour per name, so every face and case has its own.
Colour colourFor(const std::string& name, float saturation, float brightness)
{
    // Start value of the 32-bit FNV-1a hash. Changing it or the multiplier below would give the
    // faces and cases other colours on the next run.
    std::uint32_t h = 2166136261u;
    for (const char c : name)
    {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, so a name
        // hashes alike on every platform. The multiplication may overflow; unsigned arithmetic
        // wraps at 32 bits, which the hash relies on.
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    // The hash only picks the hue, in whole degrees; the caller fixes how strong and how light the
    // colour is. A hash of 725 leaves 5, which is hue 5/360. With 360 hues to share, two names can
    // end up with the same colour.
    return Colour::fromHSV(static_cast<float>(h % 360u) / 360.0f, saturation, brightness, 1.0f);
}

// Turns a subject into the text on its plate: case_tube_drive becomes TUBE DRIVE, and kestrin qz
// becomes KESTRIN QZ.
juce::String displayName(const std::string& subject)
{
    juce::String name(subject);
    // fromFirstOccurrenceOf gives an empty string when the marker is absent, so a name without
    // case_ is kept whole, as is one that has nothing after it. The search respects upper and
    // lower case and also drops whatever stands before the marker.
    name = name.fromFirstOccurrenceOf("case_", false, false).isEmpty()
               ? name
               : name.fromFirstOccurrenceOf("case_", false, false);
    return name.replaceCharacter('_', ' ').toUpperCase();
}

// One place for the typeface, so that lettering in the pictures and the warm-up in prepareFonts()
// ask for the same one.
juce::Font font(float height, bool bold = true)
{
    return juce::Font("DejaVu Sans", height, bold ? juce::Font::bold : juce::Font::plain);
}

// Angles run clockwise from twelve o'clock, the way a knob is read, hence sine for x and a
// subtracted cosine for y, which grows downwards. 0 is straight up, 90 is to the right, and -135
// is the lower left, where a knob starts.
juce::Point<float> onCircle(juce::Point<float> centre, float radius, float degrees)
{
    const auto radians = juce::degreesToRadians(degrees);
    return {centre.x + radius * std::sin(radians), centre.y - radius * std::cos(radians)};
}

// ---------------------------------------------------------------------------------------------
// Knobs. The body takes the inner two thirds, so a legend ring fits around it.

struct KnobStyle
{
    // Base of the shaded disc; paintKnob() lightens it at the upper left and darkens it towards
    // the lower right.
    Colour body;
    // Used for the outline of each knob, and also for the skirt and the flutes of the shapes that
    // have them.
    Colour rim;
    Colour pointer;
    // Chooses the extra parts that paintKnob() adds to the shared shadow, disc, outline and
    // pointer. A plain knob gets none.
    enum class Shape
    {
        plain,
        fluted,
        skirted,
        chickenhead,
        bar
    } shape;
};

// Keyed by what follows knob- in a painter name. The lookup is case-sensitive, so TapeEcho has to
// be asked for in exactly that spelling.
const std::map<std::string, KnobStyle>& knobStyles()
{
    using Shape = KnobStyle::Shape;
    // Built on the first call and kept for the rest of the run, so the reference returned here and
    // iterators into the map stay valid.
    static const std::map<std::string, KnobStyle> styles{
        {"barrel", {Colour(0xff2a2a2a), Colour(0xff101010), Colour(0xfff4f4f4), Shape::plain}},
        {"british_gold", {Colour(0xffc9a445), Colour(0xff6b5520), Colour(0xff1a1a1a), Shape::skirted}},
        {"british_silver", {Colour(0xffb8bcc0), Colour(0xff5a5e62), Colour(0xff1a1a1a), Shape::skirted}},
        {"chickenhead", {Colour(0xff1e1e1e), Colour(0xff050505), Colour(0xfff0f0f0), Shape::chickenhead}},
        {"chickenhead_ivory",
         {Colour(0xffe8dcc0), Colour(0xff8c8068), Colour(0xff202020), Shape::chickenhead}},
        {"fluted", {Colour(0xff303234), Colour(0xff121314), Colour(0xffffffff), Shape::fluted}},
        {"pointer", {Colour(0xff3a3a3a), Colour(0xff141414), Colour(0xffff5a1e), Shape::bar}},
        {"radio_angle_ivory", {Colour(0xffefe4cc), Colour(0xff9a8e72), Colour(0xff3a2a1a), Shape::fluted}},
        {"radio_top_dark", {Colour(0xff202428), Colour(0xff0a0c0e), Colour(0xffe0e0e0), Shape::fluted}},
        {"radio_top_ivory", {Colour(0xfff2ead6), Colour(0xffa09478), Colour(0xff222222), Shape::fluted}},
        {"skirted", {Colour(0xff262626), Colour(0xff0e0e0e), Colour(0xfff8f8f8), Shape::skirted}},
        {"skirted_front", {Colour(0xff3c3c40), Colour(0xff18181a), Colour(0xffffd040), Shape::skirted}},
        {"TapeEcho", {Colour(0xff7a2e1e), Colour(0xff3a140c), Colour(0xfff6efe0), Shape::plain}},
    };
    return styles;
}

// Paints one frame of a turning knob. The light and shadow stay fixed while the pointer, flutes
// and chickenhead follow the frame's angle, so the light seems to come from the same side in each
// frame.
void paintKnob(const Job& job, Graphics& g, const std::string& styleName)
{
    const auto found = knobStyles().find(styleName);
    // The iterator is read right after this check, so the throw has to come first. The message
    // names the style as it was looked up, without the prefix.
    if (found == knobStyles().end())
    {
        throw std::runtime_error("no knob style " + styleName);
    }
    const auto& style = found->second;
    // Size and centre both come from the width, so the job is taken to be square.
    const float size = static_cast<float>(job.width);
    const juce::Point<float> centre(size / 2.0f, size / 2.0f);
    // The body is 62% of the picture wide. A picture of 100 pixels has a radius of 31, which
    // leaves room for the legend marks that lie further out.
    const float r = size * 0.31f;
    const float angle = knobAngleDegrees(job.frame);
    // Turns about the knob's centre rather than the picture's origin. It is needed only for the
    // chickenhead path; the other turning parts are placed through onCircle().
    const auto rotation = juce::AffineTransform::rotation(juce::degreesToRadians(angle), centre.x, centre.y);

    // Soft shadow below the body.
    g.setColour(Colour(0x50000000));
    // The ellipse starts level with the body's top but is 2.2 radii high, so it shows 0.2 radii
    // below the body and 0.08 at each side.
    g.fillEllipse(centre.x - r * 1.08f, centre.y - r * 1.0f, r * 2.16f, r * 2.2f);

    if (style.shape == KnobStyle::Shape::skirted)
    {
        // Drawn before the body, so that only a ring 0.12 radii wide remains visible around it.
        const float skirt = r * 1.12f;
        g.setColour(style.rim);
        g.fillEllipse(centre.x - skirt, centre.y - skirt, skirt * 2, skirt * 2);
    }
    if (style.shape == KnobStyle::Shape::chickenhead)
    {
        juce::Path head;
        // Laid out upright, as for angle 0, and turned when it is filled. At 2.1 radii long it
        // reaches just past the body's outline at both ends.
        head.addRoundedRectangle(centre.x - r * 0.38f, centre.y - r * 1.05f, r * 0.76f, r * 2.1f, r * 0.3f);
        g.setColour(style.body.darker(0.2f));
        g.fillPath(head, rotation);
    }
    const auto bodyArea = Rectangle<float>(r * 2, r * 2).withCentre(centre);
    // A radial gradient whose centre lies up and left of the knob's centre, which makes the disc
    // look domed.
    g.setGradientFill(juce::ColourGradient(style.body.brighter(0.35f), centre.x - r * 0.6f,
                                           centre.y - r * 0.7f, style.body.darker(0.35f), centre.x + r * 0.7f,
                                           centre.y + r, true));
    // The chickenhead's disc shrinks to 0.75 radii so that the ends of the head drawn beneath it
    // stay in sight. At full size it would cover nearly all of the head.
    g.fillEllipse(style.shape == KnobStyle::Shape::chickenhead ? bodyArea.reduced(r * 0.25f) : bodyArea);
    g.setColour(style.rim);
    // The one pixel inset keeps the line near the body's edge, and the lower limit of 1.5 keeps it
    // visible on small knobs.
    g.drawEllipse(bodyArea.reduced(1.0f), std::max(1.5f, r * 0.06f));

    if (style.shape == KnobStyle::Shape::fluted)
    {
        g.setColour(style.rim.withAlpha(0.8f));
        // 24 notches at 15 degree steps close the circle.
        for (int i = 0; i < 24; ++i)
        {
            // Counting from the knob's angle makes the flutes turn with it. A frame is 3 degrees,
            // so the notches look the same again every five frames and only the pointer tells
            // those frames apart.
            const float notch = angle + 15.0f * static_cast<float>(i);
            g.drawLine(
                juce::Line<float>(onCircle(centre, r * 0.86f, notch), onCircle(centre, r * 0.99f, notch)),
                std::max(1.0f, r * 0.05f));
        }
    }
    // The pointer, last, so it reads from every style.
    const float thickness = std::max(3.0f, r * 0.14f);
    g.setColour(style.pointer);
    g.drawLine(juce::Line<float>(onCircle(centre, r * 0.2f, angle), onCircle(centre, r * 0.92f, angle)),
               thickness);
    if (style.shape == KnobStyle::Shape::bar)
    {
        // A dot 1.6 times as wide as the line, centred on its outer end, marks the tip.
        g.fillEllipse(Rectangle<float>(thickness * 1.6f, thickness * 1.6f)
                          .withCentre(onCircle(centre, r * 0.92f, angle)));
    }
}

// ---------------------------------------------------------------------------------------------
// Legends: marks on a ring around the knob body, on a transparent ground.

void paintLegend(const Job& job, Graphics& g, const std::string& kind)
{
    // As for the knobs, the layout rests on the width alone, so a legend and a knob of equal width
    // share centre and scale and can be laid over each other.
    const float size = static_cast<float>(job.width);
    const juce::Point<float> centre(size / 2.0f, size / 2.0f);
    // Used by the dots only; ticks and figures have radii of their own below. It clears the body,
    // which ends at 0.31 of the width.
    const float ring = size * 0.42f;
    // Eleven marks, both ends included. A kind that matches no branch draws nothing in this loop,
    // which is how numbers passes through to its own block further down.
    for (int i = 0; i <= 10; ++i)
    {
        // Ten steps of 27 degrees cover the 270 degree sweep of knobAngleDegrees(), so mark i
        // stands where frame 9 * i points: mark 5 is straight up, like frame 45. A change to the
        // knob's sweep has to be made here and in the numbers block too.
        const float degrees = -135.0f + 27.0f * static_cast<float>(i);
        const auto at = onCircle(centre, ring, degrees);
        if (kind == "dotwhite" || kind == "dotblack")
        {
            g.setColour(kind == "dotwhite" ? Colour(0xffffffff) : Colour(0xff111111));
            // Marks 0, 5 and 10 are larger. On a legend 200 pixels wide they measure 9 pixels and
            // the others 6.
            const float dot = size * (i % 5 == 0 ? 0.045f : 0.03f);
            g.fillEllipse(Rectangle<float>(dot, dot).withCentre(at));
        }
        else if (kind == "ticks")
        {
            g.setColour(Colour(0xffe8e8e8));
            g.drawLine(juce::Line<float>(onCircle(centre, size * 0.38f, degrees),
                                         onCircle(centre, size * 0.46f, degrees)),
                       std::max(1.0f, size * 0.015f));
        }
        else if (kind == "zeroten")
        {
            g.setColour(Colour(0xfff0f0f0));
            g.setFont(font(size * 0.085f));
            // The box is centred on the figure's position, so 10 sits as evenly on its mark as a
            // single digit. Its outer edge reaches at most 0.43 + 0.07 = 0.5 of the width from the
            // centre, so it stays inside the picture. The last argument turns off shortening with
            // an ellipsis.
            g.drawText(juce::String(i),
                       Rectangle<float>(size * 0.14f, size * 0.1f)
                           .withCentre(onCircle(centre, size * 0.43f, degrees)),
                       juce::Justification::centred, false);
        }
    }
    // Kept apart from the loop above because the font is set once for all the figures and each
    // mark has two parts.
    if (kind == "numbers")
    {
        // The figures of the values 0 to 10 at the very positions the knob points to for them, each
        // over a short tick.
        g.setFont(font(size * 0.08f));
        for (int n = 0; n <= 10; ++n)
        {
            const float degrees = -135.0f + 27.0f * static_cast<float>(n);
            // The colour is set twice in each round, since the tick is slightly darker than the
            // figure that follows it.
            g.setColour(Colour(0xffd8d8d8));
            g.drawLine(juce::Line<float>(onCircle(centre, size * 0.335f, degrees),
                                         onCircle(centre, size * 0.365f, degrees)),
                       std::max(1.0f, size * 0.012f));
            g.setColour(Colour(0xfff0f0f0));
            g.drawText(juce::String(n),
                       Rectangle<float>(size * 0.14f, size * 0.1f)
                           .withCentre(onCircle(centre, size * 0.43f, degrees)),
                       juce::Justification::centred, false);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Lamps, pads and cables.

void paintLamp(const Job& job, Graphics& g, bool jewel, bool on)
{
    // The three pixel margin is not scaled, and the lamp takes its proportions from the job, so a
    // job that is not square gives an oval lamp.
    const auto area =
        Rectangle<float>(static_cast<float>(job.width), static_cast<float>(job.height)).reduced(3.0f);
    g.setColour(Colour(0xff202020));
    g.fillEllipse(area);
    const Colour lit = jewel ? Colour(0xffff2a1a) : Colour(0xff3aff5a);
    // The unlit lamp is the same colour at 30% brightness, so both states read as one lamp
    // switched on and off.
    const Colour glass = on ? lit : lit.withMultipliedBrightness(0.3f);
    g.setGradientFill(juce::ColourGradient(glass.brighter(on ? 0.6f : 0.1f), area.getCentreX(),
                                           area.getCentreY() - 4, glass.darker(0.4f), area.getRight(),
                                           area.getBottom(), true));
    // Taking 16% of the width off each side leaves the dark disc showing as a bezel around the
    // glass.
    g.fillEllipse(area.reduced(area.getWidth() * 0.16f));
    g.setColour(Colour(0x70ffffff));
    // A half-transparent reflection at the upper left, the same for both states. It comes last so
    // that it lies on the glass.
    g.fillEllipse(area.getX() + area.getWidth() * 0.3f, area.getY() + area.getHeight() * 0.26f,
                  area.getWidth() * 0.18f, area.getHeight() * 0.14f);
}

void paintPad(const Job& job, Graphics& g, const std::string& kind)
{
    // The margin, corner radii and rib spacing of the pads are plain pixels. A larger job
    // therefore gets more ribs, not wider ones.
    const auto area =
        Rectangle<float>(static_cast<float>(job.width), static_cast<float>(job.height)).reduced(6.0f);
    // The round pad shares nothing with the others beyond the area, so it is finished here and
    // returns.
    if (kind == "pad-round")
    {
        g.setGradientFill(juce::ColourGradient(Colour(0xffe6e6e6), area.getX(), area.getY(),
                                               Colour(0xff7a7a7a), area.getRight(), area.getBottom(), false));
        g.fillEllipse(area.reduced(area.getWidth() * 0.2f));
        g.setColour(Colour(0xff3a3a3a));
        g.drawEllipse(area.reduced(area.getWidth() * 0.2f), 4.0f);
        return;
    }
    // Any kind other than pad-round and pad-rubber is painted as the metal plate, which is how
    // pad-square gets its look.
    const bool rubber = kind == "pad-rubber";
    g.setColour(rubber ? Colour(0xff1c1c1c) : Colour(0xff8e9296));
    g.fillRoundedRectangle(area, rubber ? 28.0f : 10.0f);
    g.setColour(rubber ? Colour(0xff2e2e2e) : Colour(0xff5e6266));
    // Ribs start 20 below the plate's top and stop short of its lower 16 pixels. A picture 100
    // high has its plate from 6 to 94, with ribs at 26, 42, 58 and 74.
    for (float y = area.getY() + 20; y < area.getBottom() - 16; y += 16)
    {
        g.drawLine(area.getX() + 18, y, area.getRight() - 18, y, 4.0f);
    }
}

// The two sides mirror each other: the left cable runs in from the left edge and ends in a plug at
// the right, the other way round for the right one.
void paintCable(const Job& job, Graphics& g, bool left)
{
    const float w = static_cast<float>(job.width);
    const float h = static_cast<float>(job.height);
    g.setColour(Colour(0xff151515));
    // Sleeve and plug take 70% and 30% of the width and meet without a gap. Both are centred on
    // half the height, and the plug is the thicker, at 0.4 against 0.3.
    g.fillRoundedRectangle(left ? 0.0f : w * 0.3f, h * 0.35f, w * 0.7f, h * 0.3f, h * 0.12f);
    g.setColour(Colour(0xffb0b0b0));
    g.fillRect(left ? w * 0.7f : 0.0f, h * 0.3f, w * 0.3f, h * 0.4f);
}

// ---------------------------------------------------------------------------------------------
// Amplifier faces, drawn once at the detail size; the chain picture and the thumbnail are the
// same drawing scaled. A right-aligned face is drawn lower (a head on a shorter cabinet), so that
// it runs to the page's right edge with room below.
constexpr float faceWidth = 1272.0f;
// Heights are in the same design units as the width, not in pixels; paintFaceOfHeight() turns them
// into pixels.
constexpr float faceHeight = 1064.0f;
constexpr float wideFaceHeight = 800.0f;

// Draws in design units from (0, 0); the caller must have set the transform. Only the cabinet and
// the grille follow the height, while the panel and the name plate keep their places, so knob
// positions hold for either face.
void paintFaceAt(Graphics& g, const std::string& subject, float height)
{
    const Colour panel = colourFor(subject, 0.35f, 0.75f);
    // Adding a word to the subject gives a hash, and so a hue, of its own. Panel, covering and
    // grille differ from each other yet come out the same on each run.
    const Colour tolex = colourFor(subject + "tolex", 0.25f, 0.18f);
    g.setColour(tolex);
    g.fillRoundedRectangle(0, 0, faceWidth, height, 36);
    g.setColour(tolex.brighter(0.25f));
    g.drawRoundedRectangle(6, 6, faceWidth - 12, height - 12, 32, 4);
    // Control panel across the top, where the knobs sit.
    g.setGradientFill(juce::ColourGradient(panel.brighter(0.3f), 0, 110, panel.darker(0.3f), 0, 410, false));
    g.fillRoundedRectangle(40, 110, 1192, 300, 14);
    g.setColour(panel.darker(0.6f));
    g.drawRoundedRectangle(40, 110, 1192, 300, 14, 3);
    // Grille cloth below.
    const Rectangle<float> grille(70, 450, 1132, height - 504);
    g.setColour(colourFor(subject + "grille", 0.2f, 0.35f));
    g.fillRoundedRectangle(grille, 20);
    g.setColour(Colour(0x22ffffff));
    // Faint lines every 12 units in both directions form the weave. They are mostly transparent,
    // so the grille's own colour shows through.
    for (float x = grille.getX(); x < grille.getRight(); x += 12)
    {
        g.drawVerticalLine(static_cast<int>(x), grille.getY(), grille.getBottom());
    }
    for (float y = grille.getY(); y < grille.getBottom(); y += 12)
    {
        g.drawHorizontalLine(static_cast<int>(y), grille.getX(), grille.getRight());
    }
    // Name plate.
    const Rectangle<float> plate(436, 520, 400, 96);
    g.setColour(Colour(0xffe8e2d0));
    g.fillRoundedRectangle(plate, 12);
    g.setColour(Colour(0xff202020));
    g.setFont(font(44));
    // Limited to one line, so a long name is squeezed to fit the plate instead of wrapping out of
    // it.
    g.drawFittedText(displayName(subject), plate.reduced(16).toNearestInt(), juce::Justification::centred, 1);
}

void paintFaceOfHeight(const Job& job, Graphics& g, float height)
{
    // The smaller ratio fits the whole face in without distortion, and the other direction is left
    // with a margin. A wide face in a job of 1272 x 1064 has ratios 1 and 1.33, so it is drawn at
    // 1.
    const float scale =
        std::min(static_cast<float>(job.width) / faceWidth, static_cast<float>(job.height) / height);
    // Half of what is left over on each axis. In that same example dx is 0 and dy is (1064 - 800)
    // / 2 = 132.
    const float dx = (static_cast<float>(job.width) - faceWidth * scale) / 2.0f;
    const float dy = (static_cast<float>(job.height) - height * scale) / 2.0f;
    // Takes the transform back when the function returns, so a later drawing on the same Graphics
    // starts from the caller's coordinates.
    const juce::Graphics::ScopedSaveState state(g);
    // Scaling comes first and the shift second, so dx and dy are job pixels and must not be scaled
    // again.
    g.addTransform(juce::AffineTransform::scale(scale).translated(dx, dy));
    paintFaceAt(g, job.subject, height);
}

void paintFace(const Job& job, Graphics& g)
{
    paintFaceOfHeight(job, g, faceHeight);
}

void paintWideFace(const Job& job, Graphics& g)
{
    paintFaceOfHeight(job, g, wideFaceHeight);
}

// Effect cases: a painted metal box with the banner field, the lamp and pad places and the two
// jacks 567 pixels down, where the detail view lays its cables.
void paintCaseAt(Graphics& g, const std::string& subject)
{
    // Stronger in colour than the panels of the faces, at saturation 0.65 against 0.35.
    const Colour paint = colourFor(subject, 0.65f, 0.78f);
    g.setColour(Colour(0xff9a9a9a));
    // The bar spans all 640 units and the box painted later covers 24 to 616, so a stub of 24
    // units is left at each side. Painted after the box, the bar would run across its front.
    g.fillRect(0.0f, 547.0f, 640.0f, 40.0f); // the jacks, drawn under the box's edges
    g.setColour(Colour(0xff202020));
    // A narrower dark bar on the same middle line, 567, gives each stub a bore.
    g.fillRect(0.0f, 555.0f, 640.0f, 24.0f);
    g.setGradientFill(
        juce::ColourGradient(paint.brighter(0.25f), 0, 0, paint.darker(0.35f), 640, 1040, false));
    g.fillRoundedRectangle(24, 8, 592, 1024, 40);
    g.setColour(paint.darker(0.6f));
    g.drawRoundedRectangle(24, 8, 592, 1024, 40, 4);
    g.setColour(Colour(0x30000000));
    g.fillRoundedRectangle(40, 40, 560, 80, 10); // banner field
    g.setColour(Colour(0x40000000));
    // Lamp and pad seats are both centred on x = 320, the middle of the case.
    g.fillEllipse(284, 604, 72, 72);                // lamp seat
    g.fillRoundedRectangle(200, 660, 240, 240, 24); // pad seat
    g.setColour(Colour(0xffd8d8d8));
    // The first entry names its type, which lets the others be plain braces. These are centre
    // points, one near each corner of the box.
    for (const auto& screw : {juce::Point<float>(60, 44), {580, 44}, {60, 996}, {580, 996}})
    {
        g.fillEllipse(Rectangle<float>(18, 18).withCentre(screw));
    }
    // Goes towards black on light paint and towards white on dark, so the name stays readable
    // whichever hue the hash picked.
    g.setColour(paint.contrasting(0.8f));
    g.setFont(font(30));
    // The text box lies between the pad seat, which ends at 900, and the lower screws, which begin
    // at 987.
    g.drawFittedText(displayName(subject), Rectangle<int>(60, 930, 520, 50), juce::Justification::centred, 1);
}

void paintCase(const Job& job, Graphics& g)
{
    // Fits the 640 x 1040 design as the faces are fitted, with the smaller of the two ratios.
    const float scale =
        std::min(static_cast<float>(job.width) / 640.0f, static_cast<float>(job.height) / 1040.0f);
    const float dx = (static_cast<float>(job.width) - 640.0f * scale) / 2.0f;
    const juce::Graphics::ScopedSaveState state(g);
    // The case is centred sideways but kept at the top, so spare height collects below it. A job
    // of 1280 x 1040 gives scale 1 and dx 320.
    g.addTransform(juce::AffineTransform::scale(scale).translated(dx, 0.0f));
    paintCaseAt(g, job.subject);
}

// ---------------------------------------------------------------------------------------------
// Other pictures: a framed scene with a title, sized as the screens that show them expect.

void paintScene(const Job& job, Graphics& g, const juce::String& title, Colour accent)
{
    const auto area = Rectangle<float>(static_cast<float>(job.width), static_cast<float>(job.height));
    g.setGradientFill(
        juce::ColourGradient(Colour(0xff1c2022), 0, 0, Colour(0xff0c0e0f), 0, area.getBottom(), false));
    g.fillRect(area);
    g.setColour(accent);
    // At a height of 100 the frame lies 5 pixels in and is 2 thick, the lower limit; smaller
    // pictures keep that thickness.
    g.drawRoundedRectangle(area.reduced(area.getHeight() * 0.05f), area.getHeight() * 0.06f,
                           std::max(2.0f, area.getHeight() * 0.02f));
    // Without a title there is only the framed background.
    if (title.isNotEmpty())
    {
        g.setColour(Colour(0xffe6e6e6));
        g.setFont(font(area.getHeight() * 0.14f));
        g.drawFittedText(title, area.reduced(area.getHeight() * 0.12f).toNearestInt(),
                         juce::Justification::centred, 2);
    }
}

// Draws a picture designed at w x h into the job's size, keeping its proportions, centred.
template <typename Drawing>
void paintScaled(const Job& job, Graphics& g, float w, float h, Drawing&& drawing)
{
    const float s = std::min(static_cast<float>(job.width) / w, static_cast<float>(job.height) / h);
    const juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::scale(s).translated(
        (static_cast<float>(job.width) - w * s) / 2.0f, (static_cast<float>(job.height) - h * s) / 2.0f));
    // Runs before the saved state is released, so the drawing works in design units. It is called
    // once, here and now, which is why the callers' lambdas can capture g by reference.
    drawing();
}

// An amplifier face as the unit pictures draw it, with a row of knobs on its panel as the editor
// lays them, its top-left at (x, y), scaled.
void paintFaceScaled(Graphics& g, const std::string& subject, float x, float y, float scale)
{
    const juce::Graphics::ScopedSaveState state(g);
    // x and y are in the caller's units and are not scaled. The transform adds to whatever is
    // already active, so inside paintScaled() the face is placed in that picture's design units.
    g.addTransform(juce::AffineTransform::scale(scale).translated(x, y));
    paintFaceAt(g, subject, faceHeight);
    const Colour body = colourFor(subject + "knob", 0.45f, 0.8f);
    for (int i = 0; i < 5; ++i)
    {
        // Splits the panel, 1192 wide from x = 40, into five equal cells and takes their middles,
        // the first at 159.2 and the last at 1112.8.
        const juce::Point<float> centre(40.0f + 1192.0f * (static_cast<float>(i) + 0.5f) / 5.0f, 250.0f);
        const float r = 66.0f;
        g.setColour(Colour(0x50000000));
        g.fillEllipse(Rectangle<float>(r * 2.2f, r * 2.2f).withCentre(centre.translated(0, 8)));
        g.setGradientFill(juce::ColourGradient(body.brighter(0.4f), centre.x - r * 0.6f, centre.y - r * 0.7f,
                                               body.darker(0.4f), centre.x + r * 0.7f, centre.y + r, true));
        g.fillEllipse(Rectangle<float>(r * 2, r * 2).withCentre(centre));
        g.setColour(body.darker(0.7f));
        g.drawEllipse(Rectangle<float>(r * 2, r * 2).withCentre(centre), 5);
        // Each knob stands 54 degrees further than the one before: -81, -27, 27, 81 and 135.
        const float degrees = -135.0f + 54.0f * static_cast<float>(i + 1);
        g.setColour(Colour(0xff1a1a1a));
        g.drawLine(
            juce::Line<float>(onCircle(centre, r * 0.2f, degrees), onCircle(centre, r * 0.9f, degrees)), 12);
    }
}

// The symbol is built around the given point in fractions of size, so it scales as a whole. With
// its end pieces it is about 1.26 sizes wide, a little more than the size passed in.
void paintUsbSymbol(Graphics& g, juce::Point<float> at, float size, Colour colour)
{
    g.setColour(colour);
    const float stroke = size * 0.09f;
    // The trunk stops at 0.45, where the arrowhead begins, and both branches start from it and end
    // under their square and their dot.
    g.drawLine(at.x - size * 0.5f, at.y, at.x + size * 0.45f, at.y, stroke);
    g.drawLine(at.x - size * 0.15f, at.y, at.x + size * 0.1f, at.y - size * 0.28f, stroke);
    g.drawLine(at.x + size * 0.1f, at.y - size * 0.28f, at.x + size * 0.3f, at.y - size * 0.28f, stroke);
    g.drawLine(at.x + size * 0.0f, at.y, at.x + size * 0.2f, at.y + size * 0.26f, stroke);
    g.fillEllipse(Rectangle<float>(size * 0.18f, size * 0.18f).withCentre({at.x - size * 0.55f, at.y}));
    g.fillRect(
        Rectangle<float>(size * 0.14f, size * 0.14f).withCentre({at.x + size * 0.34f, at.y - size * 0.28f}));
    g.fillEllipse(
        Rectangle<float>(size * 0.13f, size * 0.13f).withCentre({at.x + size * 0.24f, at.y + size * 0.26f}));
    juce::Path head;
    head.addTriangle(at.x + size * 0.45f, at.y - size * 0.1f, at.x + size * 0.62f, at.y, at.x + size * 0.45f,
                     at.y + size * 0.1f);
    g.fillPath(head);
}

// How the editor meets the amplifier: a laptop showing a chain, its USB cable, the amplifier.
// Transparent round the drawing, so it stands clear of the title above it.
void paintConnectUsb(const Job& job, Graphics& g)
{
    // Everything below is in units of 515 x 298. Later shapes cover earlier ones, so the order of
    // the steps is part of the picture.
    paintScaled(job, g, 515.0f, 298.0f,
                [&g]
                {
                    g.setColour(Colour(0x38000000));
                    g.fillEllipse(24, 236, 228, 20);
                    g.fillEllipse(290, 236, 214, 20);
                    // The laptop: lid with its display, then the keyboard half.
                    const Rectangle<float> lid(52, 70, 172, 122);
                    g.setColour(Colour(0xff2c3134));
                    g.fillRoundedRectangle(lid, 9);
                    g.setColour(Colour(0xff454c51));
                    g.drawRoundedRectangle(lid, 9, 2);
                    const auto display = lid.reduced(10, 10);
                    g.setGradientFill(juce::ColourGradient(Colour(0xff1f2a2c), display.getX(), display.getY(),
                                                           Colour(0xff101416), display.getRight(),
                                                           display.getBottom(), false));
                    g.fillRect(display);
                    // The signal line of the chain on the display. It comes before the blocks, so
                    // that it seems to run through them.
                    const float line = display.getCentreY() + 6;
                    g.setColour(Colour(0xff353535));
                    g.drawLine(display.getX() + 8, line, display.getRight() - 8, line, 3);
                    const Colour slots[] = {Colour(0xff3f8f6b), Colour(0xffc9a445), Colour(0xff5a7fa8)};
                    const float widths[] = {20, 46, 20};
                    // x moves on by each block's width plus a gap of 18, which places the blocks
                    // at 80, 118 and 182.
                    float x = display.getX() + 18;
                    for (int i = 0; i < 3; ++i)
                    {
                        const float h = i == 1 ? 40.0f : 30.0f;
                        g.setColour(slots[i]);
                        g.fillRoundedRectangle(x, line - h / 2, widths[i], h, 3);
                        x += widths[i] + 18;
                    }
                    juce::Path base;
                    base.startNewSubPath(30, 194);
                    base.lineTo(246, 194);
                    base.lineTo(232, 214);
                    base.lineTo(44, 214);
                    base.closeSubPath();
                    g.setColour(Colour(0xff50575c));
                    g.fillPath(base);
                    g.setColour(Colour(0xff2a2e31));
                    g.fillRoundedRectangle(112, 196, 52, 4, 2);
                    g.setColour(Colour(0xff6a7278));
                    g.drawLine(30, 194, 246, 194, 1.5f);
                    // The amplifier, drawn as its picture.
                    paintFaceScaled(g, "kestrin qz", 296, 66, 0.165f);
                    // The cable, from the laptop's side to the amplifier's panel, with its plugs.
                    juce::Path cable;
                    cable.startNewSubPath(250, 204);
                    // Both ends of the curve lie under the plugs, which are painted afterwards and
                    // hide them.
                    cable.cubicTo(290, 204, 262, 150, 300, 138);
                    g.setColour(Colour(0xff161616));
                    g.strokePath(cable, juce::PathStrokeType(6, juce::PathStrokeType::curved,
                                                             juce::PathStrokeType::rounded));
                    g.setColour(Colour(0xff3a3a3a));
                    // The same path again, thinner and lighter, gives the cable a highlight along
                    // its middle.
                    g.strokePath(cable, juce::PathStrokeType(2, juce::PathStrokeType::curved,
                                                             juce::PathStrokeType::rounded));
                    g.setColour(Colour(0xff8c9497));
                    g.fillRoundedRectangle(240, 198, 14, 12, 2);
                    g.fillRoundedRectangle(296, 132, 10, 11, 2);
                    paintUsbSymbol(g, {268, 246}, 26, Colour(0xff809699));
                });
}

// The About window's splash: the three amplifiers of the line on a lit stage.
void paintSplash(const Job& job, Graphics& g)
{
    paintScaled(job, g, 1024.0f, 640.0f,
                [&g]
                {
                    // Light from above and a glow behind the amplifiers.
                    g.setGradientFill(juce::ColourGradient(Colour(0x4427925e), 512, 440, Colour(0x0027925e),
                                                           512, 190, true));
                    g.fillEllipse(212, 180, 600, 520);
                    // The beams stand over the middles of the three amplifiers placed below: 132 +
                    // 0.2 * 636 is about 259, 346 + 0.26 * 636 about 512 and 636 + 0.2 * 636 about
                    // 763. If an amplifier is moved, its beam has to move as well.
                    for (const float x : {259.0f, 512.0f, 763.0f})
                    {
                        juce::Path cone;
                        cone.startNewSubPath(x - 24, 170);
                        cone.lineTo(x + 24, 170);
                        cone.lineTo(x + 130, 590);
                        cone.lineTo(x - 130, 590);
                        cone.closeSubPath();
                        // The beam gets brighter down to y = 360 and keeps that strength from
                        // there to its foot.
                        g.setGradientFill(juce::ColourGradient(Colour(0x00ffffff), x, 170, Colour(0x16ffffff),
                                                               x, 360, false));
                        g.fillPath(cone);
                    }
                    // The stage floor and the shadows on it.
                    g.setColour(Colour(0x60000000));
                    g.fillEllipse(110, 560, 804, 60);
                    // The two smaller amplifiers behind, then the large one in front.
                    paintFaceScaled(g, "kestrin qz compact", 132, 372, 0.2f);
                    // The y values go with the scales so that all three stand on one line: 372 +
                    // 0.2 * 1064 and 308 + 0.26 * 1064 both come to about 585.
                    paintFaceScaled(g, "dovra qz", 636, 372, 0.2f);
                    paintFaceScaled(g, "kestrin qz stack", 346, 308, 0.26f);
                    // A rim of light along the stage's edge.
                    g.setGradientFill(juce::ColourGradient(Colour(0x0027925e), 110, 600, Colour(0xaa27925e),
                                                           512, 600, false));
                    // A gradient of two colours can fade one way only, so the line is made of two
                    // halves that meet at full strength at x = 512.
                    g.fillRect(110.0f, 598.0f, 402.0f, 3.0f);
                    g.setGradientFill(juce::ColourGradient(Colour(0xaa27925e), 512, 600, Colour(0x0027925e),
                                                           914, 600, false));
                    g.fillRect(512.0f, 598.0f, 402.0f, 3.0f);
                });
}

void paintCloud(const Job& job, Graphics& g)
{
    // Designed on a grid 120 units wide; height is not looked at.
    const float s = static_cast<float>(job.width) / 120.0f;
    g.setColour(Colour(0xffcccccc));
    g.fillEllipse(20 * s, 50 * s, 40 * s, 40 * s);
    g.fillEllipse(44 * s, 30 * s, 50 * s, 50 * s);
    g.fillEllipse(70 * s, 52 * s, 36 * s, 36 * s);
    // Fills the gaps between the three circles and gives the cloud a flat base at 90.
    g.fillRect(40 * s, 70 * s, 48 * s, 20 * s);
}

void paintTexture(const Job& job, Graphics& g)
{
    g.fillAll(Colour(0xff1a1d1f));
    g.setColour(Colour(0x10ffffff));
    // Starts a full height left of the picture, since each line moves right as far as it goes
    // down. Starting at 0 would leave the lower left triangle bare.
    for (int x = -job.height; x < job.width; x += 6)
    {
        g.drawLine(static_cast<float>(x), 0.0f, static_cast<float>(x + job.height),
                   static_cast<float>(job.height), 1.0f);
    }
}

void paintSwap(const Job& job, Graphics& g)
{
    const float s = static_cast<float>(job.width);
    g.setColour(Colour(0xffcccccc));
    juce::Path arrows;
    // The upper arrow points right and the lower one left. With heads a quarter of the width high
    // around 0.35 and 0.65, they do not touch.
    arrows.addArrow({s * 0.15f, s * 0.35f, s * 0.85f, s * 0.35f}, s * 0.08f, s * 0.25f, s * 0.2f);
    arrows.addArrow({s * 0.85f, s * 0.65f, s * 0.15f, s * 0.65f}, s * 0.08f, s * 0.25f, s * 0.2f);
    g.fillPath(arrows);
}

using Painter = std::function<void(const Job&, Graphics&)>;

// Maps the full painter name to its drawing. Painters that need more than the job and the context
// are wrapped in a lambda that supplies the rest. Names for several sizes of one picture share a
// function, because the size comes from the job. Knobs and legends are absent, as paint() deals
// with them first.
const std::map<std::string, Painter>& painters()
{
    static const std::map<std::string, Painter> table{
        {"splash", paintSplash},
        {"logo",
         [](const Job& j, Graphics& g)
         {
             paintScene(j, g, "CORVANE SEVO", Colour(0xff809699));
         }},
        {"lamp-jewel-off",
         [](const Job& j, Graphics& g)
         {
             paintLamp(j, g, true, false);
         }},
        {"lamp-jewel-on",
         [](const Job& j, Graphics& g)
         {
             paintLamp(j, g, true, true);
         }},
        {"lamp-plain-off",
         [](const Job& j, Graphics& g)
         {
             paintLamp(j, g, false, false);
         }},
        {"lamp-plain-on",
         [](const Job& j, Graphics& g)
         {
             paintLamp(j, g, false, true);
         }},
        {"pad-round",
         [](const Job& j, Graphics& g)
         {
             paintPad(j, g, "pad-round");
         }},
        {"pad-square",
         [](const Job& j, Graphics& g)
         {
             paintPad(j, g, "pad-square");
         }},
        {"pad-rubber",
         [](const Job& j, Graphics& g)
         {
             paintPad(j, g, "pad-rubber");
         }},
        {"icon-swap", paintSwap},
        {"cable-left",
         [](const Job& j, Graphics& g)
         {
             paintCable(j, g, true);
         }},
        {"cable-right",
         [](const Job& j, Graphics& g)
         {
             paintCable(j, g, false);
         }},
        {"connect-usb", paintConnectUsb},
        {"firmware-updating",
         [](const Job& j, Graphics& g)
         {
             paintScene(j, g, "UPDATING", Colour(0xff27925e));
         }},
        {"firmware-info",
         [](const Job& j, Graphics& g)
         {
             paintScene(j, g, "HOLD + POWER", Colour(0xffd0a040));
         }},
        {"cloud", paintCloud},
        {"backup-guitar",
         [](const Job& j, Graphics& g)
         {
             paintScene(j, g, "KESTRIN QZ", Colour(0xffc9a445));
         }},
        {"backup-bass",
         [](const Job& j, Graphics& g)
         {
             paintScene(j, g, "DOVRA QZ", Colour(0xff4a90c0));
         }},
        {"device-compact",
         [](const Job& j, Graphics& g)
         {
             paintScene(j, g, "QZ", Colour(0xffc9a445));
         }},
        {"device-stack",
         [](const Job& j, Graphics& g)
         {
             paintScene(j, g, "QZ STACK", Colour(0xffc9a445));
         }},
        {"device-bass",
         [](const Job& j, Graphics& g)
         {
             paintScene(j, g, "QZ BASS", Colour(0xff4a90c0));
         }},
        {"header-texture", paintTexture},
        {"footer-texture", paintTexture},
        {"face-detail", paintFace},
        {"face-chain", paintFace},
        {"face-thumbnail", paintFace},
        {"wide-face-detail", paintWideFace},
        {"wide-face-chain", paintWideFace},
        {"wide-face-thumbnail", paintWideFace},
        {"case-detail", paintCase},
        {"case-thumbnail", paintCase},
    };
    return table;
}

// ---------------------------------------------------------------------------------------------
// SVG icons on a 24 x 24 grid.

const std::map<std::string, std::string>& iconBodies()
{
    static const std::map<std::string, std::string> bodies{
        {"iconalertcircle",
         R"(<circle cx="12" cy="12" r="10" fill="none" stroke="#cccccc" stroke-width="2"/><path d="M12 7v6M12 16v1" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconalertcirclered",
         R"(<circle cx="12" cy="12" r="10" fill="none" stroke="#e0453a" stroke-width="2"/><path d="M12 7v6M12 16v1" stroke="#e0453a" stroke-width="2"/>)"},
        {"iconamp",
         R"(<rect x="3" y="5" width="18" height="14" rx="2" fill="none" stroke="#cccccc" stroke-width="2"/><circle cx="8" cy="9" r="1.5" fill="#cccccc"/><circle cx="12" cy="9" r="1.5" fill="#cccccc"/><circle cx="16" cy="9" r="1.5" fill="#cccccc"/>)"},
        {"iconampcircle",
         R"(<circle cx="12" cy="12" r="11" fill="#27925e"/><rect x="6" y="8" width="12" height="8" rx="1" fill="none" stroke="#ffffff" stroke-width="1.5"/>)"},
        {"iconampfound",
         R"(<rect x="3" y="5" width="18" height="14" rx="2" fill="none" stroke="#27925e" stroke-width="2"/><path d="M8 12l3 3 5-6" fill="none" stroke="#27925e" stroke-width="2"/>)"},
        {"iconampsettings",
         R"(<circle cx="12" cy="12" r="4" fill="none" stroke="#cccccc" stroke-width="2"/><path d="M12 2v4M12 18v4M2 12h4M18 12h4" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconapplaptop",
         R"(<rect x="4" y="5" width="16" height="11" fill="none" stroke="#cccccc" stroke-width="2"/><path d="M2 19h20" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconarrowdown", R"(<path d="M6 9l6 6 6-6" fill="none" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconarrowleft", R"(<path d="M15 6l-6 6 6 6" fill="none" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconarrowright", R"(<path d="M9 6l6 6-6 6" fill="none" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconarrowup", R"(<path d="M6 15l6-6 6 6" fill="none" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconcheckcircle",
         R"(<circle cx="12" cy="12" r="10" fill="none" stroke="#27925e" stroke-width="2"/><path d="M7 12l3 3 7-7" fill="none" stroke="#27925e" stroke-width="2"/>)"},
        {"icondraghandle", R"(<path d="M5 8h14M5 12h14M5 16h14" stroke="#888888" stroke-width="2"/>)"},
        {"iconeditlist",
         R"(<path d="M4 6h10M4 12h10M4 18h6M16 18l5-5-2-2-5 5v2z" fill="none" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconinfo",
         R"(<circle cx="12" cy="12" r="10" fill="none" stroke="#cccccc" stroke-width="2"/><path d="M12 11v6M12 7v1" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconlaunch",
         R"(<path d="M14 4h6v6M20 4l-9 9M18 14v6H4V6h6" fill="none" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconmoretabbar",
         R"(<circle cx="6" cy="12" r="2" fill="#cccccc"/><circle cx="12" cy="12" r="2" fill="#cccccc"/><circle cx="18" cy="12" r="2" fill="#cccccc"/>)"},
        {"iconplay", R"(<path d="M8 5v14l11-7z" fill="#cccccc"/>)"},
        {"iconplus", R"(<path d="M12 5v14M5 12h14" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconpluswhite", R"(<path d="M12 5v14M5 12h14" stroke="#ffffff" stroke-width="2"/>)"},
        {"iconremovefx",
         R"(<circle cx="12" cy="12" r="10" fill="none" stroke="#cccccc" stroke-width="2"/><path d="M7 12h10" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconrescan",
         R"(<path d="M20 12a8 8 0 1 1-3-6.2M20 4v5h-5" fill="none" stroke="#cccccc" stroke-width="2"/>)"},
        {"iconselected", R"(<path d="M5 12l5 5 9-10" fill="none" stroke="#27925e" stroke-width="2.5"/>)"},
        {"iconsongs",
         R"(<path d="M9 18V5l11-2v13" fill="none" stroke="#cccccc" stroke-width="2"/><circle cx="6" cy="18" r="3" fill="#cccccc"/><circle cx="17" cy="16" r="3" fill="#cccccc"/>)"},
        {"icontuneractive",
         R"(<path d="M12 3v18M4 12a8 8 0 0 1 16 0" fill="none" stroke="#27925e" stroke-width="2"/>)"},
        {"iconx", R"(<path d="M6 6l12 12M18 6L6 18" stroke="#cccccc" stroke-width="2"/>)"},
    };
    return bodies;
}

// The body goes in unchanged, so it must already be valid SVG markup.
std::string svgDocument(int width, int height, const std::string& body, bool declaration)
{
    const auto w = std::to_string(width);
    const auto h = std::to_string(height);
    // The std::string around the choice makes the additions string concatenation; two plain
    // literals cannot be added. The viewBox repeats the size, so one unit is one pixel and the
    // body is not stretched: shapes on a 24 grid fill the picture when the job is 24 x 24.
    return std::string(declaration ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" : "") +
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">" + body + "</svg>\n";
}

// The empty pedal: every grey is exactly #353535, which the chain view swaps for #cccccc under
// the mouse; the case outline stays its own darker colour.
std::string emptyPedal(const Job& job)
{
    // With half the outline's width added, the case covers 0 to 44 by 0 to 71, so a job of 44 x 71
    // holds it exactly.
    const std::string body =
        R"(<rect x="1" y="1" width="42" height="69" rx="4" fill="#1f2325" stroke="#353535" stroke-width="2"/>)"
        R"(<rect x="7" y="7" width="30" height="16" rx="2" fill="none" stroke="#353535" stroke-width="1.5"/>)"
        R"(<circle cx="22" cy="34" r="4" fill="#353535"/>)"
        R"(<rect x="10" y="42" width="24" height="12" rx="2" fill="#353535"/>)";
    return svgDocument(job.width, job.height, body, true);
}

} // namespace

// Frames 0 to 90 sweep from -135 to 135 degrees, 3 degrees a frame, with frame 45 straight up.
// Nothing is clamped, so frame 91 would give 138.
float knobAngleDegrees(int frame)
{
    // The frame becomes a float before the division, so no step is lost to integer rounding.
    return -135.0f + 270.0f * static_cast<float>(frame) / 90.0f;
}

// Lays out text in both weights and throws the result away. What remains is that the library has
// already looked up the typefaces before the first picture asks for them.
void prepareFonts()
{
    juce::GlyphArrangement warmUp;
    // Digits and capitals are what the legends and the upper-cased names are made of.
    warmUp.addLineOfText(font(20), "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0);
    warmUp.addLineOfText(font(20, false), "0123456789", 0, 0);
}

// Draws on the given context and keeps nothing between calls. The prefixes are tried before the
// table, so an entry there beginning with knob- or legend- would never be reached.
void paint(const Job& job, Graphics& g)
{
    const juce::String painter(job.painter);
    if (painter.startsWith("knob-"))
    {
        // What follows the prefix is the style: knob-chickenhead_ivory looks up chickenhead_ivory.
        paintKnob(job, g, painter.fromFirstOccurrenceOf("knob-", false, false).toStdString());
        return;
    }
    if (painter.startsWith("legend-"))
    {
        paintLegend(job, g, painter.fromFirstOccurrenceOf("legend-", false, false).toStdString());
        return;
    }
    const auto found = painters().find(job.painter);
    if (found == painters().end())
    {
        // Names both painter and file, so the job at fault can be found in a long run.
        throw std::runtime_error("no painter " + job.painter + " for " + job.file);
    }
    found->second(job, g);
}

// Returns the text of the file and leaves writing it to the caller.
std::string svgFor(const Job& job)
{
    // Tested first because the pedal is chosen by its painter alone; its file name plays no part.
    if (job.painter == "pedal-empty")
    {
        return emptyPedal(job);
    }
    // iconplus.svg gives iconplus. Without a dot the whole name is used. A folder in front would
    // stay part of the name and match no key.
    const auto name = job.file.substr(0, job.file.find('.'));
    const auto found = iconBodies().find(name);
    // Both conditions must hold: the job has to ask for an icon and its file must be a known one.
    // After this test found can be read.
    if (job.painter != "icon" || found == iconBodies().end())
    {
        throw std::runtime_error("no SVG painter for " + job.file);
    }
    // Among the icons only iconinfo begins with the XML declaration; the empty pedal has one as
    // well.
    return svgDocument(job.width, job.height, found->second, name == "iconinfo");
}

} // namespace kvex::sevo::images
