#include "messaging/QZMessageManagerWrapper.h"

namespace kvex::sevo::messaging
{

QZMessageManagerWrapper& QZMessageManagerWrapper::instance()
{
    // Deliberately never destroyed: static destructors of other objects may still reach the link.
    static QZMessageManagerWrapper& wrapper = *new QZMessageManagerWrapper();
    return wrapper;
}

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
