/*
 * Fills dialog options with fixed sample values chosen by the dialog's type number. Only the
 * fields a case names are written; the others keep what the caller put there.
 */
#include "support/CannedOptions.h"

namespace kvex::sevo::test
{

void fillOptions(int type, ui::DialogOptions& options)
{
    switch (type)
    {
    // Title and message hold a category and a unit here, not text to show.
    case 0:
        options.title = "amp";
        options.message = "amp-b";
        break;
    case 1:
        options.title = "mod";
        options.message = "mod-a";
        break;
    case 13:
        options.index = 3;
        options.heading = "BANK 1: D";
        break;
    case 15:
        options.index = 4;
        options.heading = "clean machine";
        break;
    case 17:
        options.body = "Saved";
        break;
    case 19:
    case 20:
        options.heading = "Something Failed";
        options.body = "Try once more.";
        options.buttonText = "Go On";
        break;
    case 21:
        options.body = "Updating...";
        break;
    case 22:
        options.heading = "My Backup";
        break;
    // Other types leave the options untouched.
    default:
        break;
    }
}

} // namespace kvex::sevo::test
