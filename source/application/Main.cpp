/*
 * Starts the editor, handing runEditor a factory that creates the JUCE application object.
 */
#include "application/root/EditorMain.h"
#include "application/root/SevoApplication.h"

int main(int argc, char* argv[])
{
    return kvex::sevo::ui::runEditor(
        argc, argv, []() -> juce::JUCEApplicationBase* { return new kvex::sevo::ui::SevoApplication(); });
}
