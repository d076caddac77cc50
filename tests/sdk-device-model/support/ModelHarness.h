#pragma once

#include "sevo-sdk/events/AllEvents.h"
#include "sevo-sdk/events/EventHandler.h"
#include "sevo-sdk/model/SevoDeviceModel.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport
{

/// Stands in for the device's event handler: never started, it keeps what the model posts.
class DeviceHandlerStub : public kvex::sevo::events::EventHandler
{
public:
    std::vector<std::unique_ptr<kvex::sevo::events::EventBase>> takePosted();
    int flushes() const { return flushCount; }
    void clearQueue() override;

private:
    int flushCount = 0;
};

/// Every publication of a model's observable, as one line of text each, in order.
class PublicationLog
{
public:
    explicit PublicationLog(kvex::sevo::model::SevoDeviceModelObservable& observable);
    ~PublicationLog();
    PublicationLog(const PublicationLog&) = delete;
    PublicationLog& operator=(const PublicationLog&) = delete;

    std::vector<std::string> take();
    /// The last CurrentSignalChainInfo published, if any.
    std::shared_ptr<kvex::sevo::interface::CurrentSignalChainInfo> lastChain() const;
    std::shared_ptr<kvex::sevo::model::ParameterModelUpdate> lastParameter() const;

private:
    void add(std::string line);

    kvex::sevo::model::SevoDeviceModelObservable& observable;
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    std::shared_ptr<kvex::sevo::interface::CurrentSignalChainInfo> chain;
    std::shared_ptr<kvex::sevo::model::ParameterModelUpdate> parameter;
};

/// Preset documents for the tests: the family's empty preset under another name, or with
/// another amp unit.
std::string presetJson(int family, const std::string& deviceName);
/// The display text the line's naming rules give a device name.
std::string displayNameOf(const std::string& deviceName);

} // namespace testsupport
