/*
 * Throws when a dialog asks for looks, so the test fails visibly.
 */
#include "support/PlainDialogSources.h"

#include <stdexcept>

namespace kvex::test
{

sevo::ui::DIRIExtensionManager& PlainDialogSources::looks()
{
    throw std::logic_error("PlainDialogSources has no looks");
}

} // namespace kvex::test
