#include "ui/shell/EditorMain.h"
#include "ui/shell/SevoApplication.h"

int main(int argc, char* argv[])
{
    return kvex::sevo::ui::runEditor(
        argc, argv, []() -> juce::JUCEApplicationBase* { return new kvex::sevo::ui::SevoApplication(); });
}
