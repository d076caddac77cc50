/*
 * Creates the link manager together with its holder and, on destruction, closes a still-open
 * device before the manager is freed.
 */
#include "sevo-sdk/messaging/QZMessageManagerWrapper.h"

namespace kvex::sevo::messaging
{

QZMessageManagerWrapper::QZMessageManagerWrapper()
    : manager_(std::make_unique<kvex::QZMessageManager>())
{
}

QZMessageManagerWrapper::~QZMessageManagerWrapper()
{
    if (manager_ && manager_->isOpen())
    {
        manager_->close();
    }
}

} // namespace kvex::sevo::messaging
