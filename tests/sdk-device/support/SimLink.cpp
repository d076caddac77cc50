/*
 * Puts a simulated amplifier on the bus and opens the link to it, which is one object shared by
 * the whole process. The amplifier is attached before the constructor's body opens the link, and
 * the destructor closes the link before the members, the attachment among them, are destroyed.
 */
#include "support/SimLink.h"

#include "hid-host/QZMessageManager.h"
#include "sevo-sdk/messaging/QZMessageManagerWrapper.h"

namespace devicetest
{

namespace
{

// Product ids not listed get kind 2, so a product of another kind needs its own case.
int kindOf(std::uint16_t productId)
{
    switch (productId)
    {
    case 0x36:
        return 6;
    case 0x38:
        return 4;
    default:
        return 2;
    }
}

kvex::QZMessageManager& link()
{
    return kvex::sevo::messaging::QZMessageManagerWrapper::instance().manager();
}

} // namespace

SimLink::SimLink(std::uint16_t productId, bool openNow)
    : productId_(productId)
    , amp_(std::make_shared<kvex::ampsim::SimAmplifier>(productId))
{
    if (openNow)
    {
        open();
    }
}

SimLink::~SimLink()
{
    close();
}

bool SimLink::open()
{
    return link().open(kvex::QZDeviceEntry{kindOf(productId_), productId_});
}

void SimLink::close()
{
    // Makes a repeated close harmless, such as a test's own close() followed by the destructor.
    if (link().isOpen())
    {
        link().close();
    }
}

} // namespace devicetest
