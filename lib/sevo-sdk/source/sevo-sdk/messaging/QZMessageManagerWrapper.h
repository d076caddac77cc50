#pragma once

#include "hid-host/QZMessageManager.h"
#include "sevo-sdk/util/Singleton.h"

#include <memory>

namespace kvex::sevo::messaging
{

// Holds the process's one link manager, so every transport and the connection manager share one link
// and at most one open amplifier. Created on first use (safely under concurrent first use) and never
// destroyed.
class QZMessageManagerWrapper : public kvex::Singleton<QZMessageManagerWrapper>
{
public:
    kvex::QZMessageManager& manager() { return *manager_; }

    QZMessageManagerWrapper(const QZMessageManagerWrapper&) = delete;
    QZMessageManagerWrapper& operator=(const QZMessageManagerWrapper&) = delete;

private:
    friend class kvex::Singleton<QZMessageManagerWrapper>;
    QZMessageManagerWrapper();
    // Would close an open device first; it only runs if the instance is ever destroyed.
    ~QZMessageManagerWrapper();

    std::unique_ptr<kvex::QZMessageManager> manager_;
};

} // namespace kvex::sevo::messaging
