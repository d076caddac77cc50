/*
 * Keeps named secrets in the desktop's Secret Service through libsecret and falls back to a map in
 * memory when no service can be reached. An operation tries the service first, throws if the
 * service refused, and otherwise switches to memory and finishes there. Nothing here switches
 * back. A mutex guards the flag and the map, but it is not held during the blocking libsecret
 * calls.
 */
#include "connect-client/keychain/Keychain.h"

#include <libsecret/secret.h>
#include <spdlog/spdlog.h>

namespace kvex::keychain
{
namespace
{
// Built once and kept for the whole run, since libsecret takes it by pointer. The zeroed
// attributes after the second end the list. The names "service" and "key" must match those passed
// in the calls below, and changing them would leave stored secrets unfound.
const SecretSchema& schema()
{
    static const SecretSchema value = []
    {
        SecretSchema s{};
        s.name = "org.kvex.Keychain";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "service";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "key";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return value;
}

// unique_ptr skips its deleter for null, so a call that set no error needs no special case.
struct ErrorDeleter
{
    void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

struct ValueDeleter
{
    void operator()(SecretValue* v) const { secret_value_unref(v); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueDeleter>;

// Errors that mean no Secret Service can be reached at all, as opposed to one that refused.
bool isUnreachable(const GError& e)
{
    // I/O errors count as unreachable whatever their code; for D-Bus errors the code decides, and
    // an error of another domain counts as a refusal.
    if (e.domain == G_IO_ERROR)
    {
        return true;
    }
    if (e.domain != G_DBUS_ERROR)
    {
        return false;
    }
    switch (e.code)
    {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_NO_REPLY:
    case G_DBUS_ERROR_TIMEOUT:
    case G_DBUS_ERROR_TIMED_OUT:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
    case G_DBUS_ERROR_SPAWN_FILE_INVALID:
    case G_DBUS_ERROR_SPAWN_NO_MEMORY:
        return true;
    default:
        return false;
    }
}

std::string messageOf(const ErrorPtr& e)
{
    return e && e->message != nullptr ? e->message : "";
}
} // namespace

Keychain::Keychain(std::string service)
    : service_(std::make_unique<const std::string>(std::move(service)))
{
}

Keychain::~Keychain() = default;

// This is the label shown for the item, such as "app: token" for service "app" and key "token";
// lookups go by the two attributes instead.
std::string Keychain::targetName(const std::string& key) const
{
    return *service_ + ": " + key;
}

bool Keychain::isMemoryOnly() const
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return memoryOnly_;
}

bool Keychain::useMemory()
{
    return isMemoryOnly();
}

// Takes the mutex itself, so the caller must not hold it. Test and change share one lock, so
// threads that fail together log a single warning.
void Keychain::switchToMemory(const std::string& reason)
{
    const std::lock_guard<std::mutex> guard(mutex_);
    if (!memoryOnly_)
    {
        spdlog::warn("No Secret Service answers ({}); secrets are kept in memory for this run only", reason);
    }
    memoryOnly_ = true;
}

void Keychain::store(const std::string& key, const std::string& value)
{
    if (!useMemory())
    {
        // The size is passed along, so a value with zero bytes inside is stored whole; read uses
        // the length in the same way.
        const ValuePtr secret(
            secret_value_new(value.data(), static_cast<gssize>(value.size()), "application/octet-stream"));
        const std::string label = targetName(key);
        GError* raw = nullptr;
        const gboolean stored = secret_password_store_binary_sync(
            &schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(), nullptr, &raw, "service",
            service_->c_str(), "key", key.c_str(), nullptr);
        // Wrapped after the call, because libsecret writes the pointer into raw during it.
        const ErrorPtr failure(raw);
        if (stored)
        {
            return;
        }
        // A failure without error details is thrown as well, since nothing shows that the service
        // was unreachable.
        if (!failure || !isUnreachable(*failure))
        {
            throw error("Keychain::store failed! " + messageOf(failure));
        }
        // Goes on to the map below, so the value that could not be stored is still kept for this
        // run.
        switchToMemory(messageOf(failure));
    }
    const std::lock_guard<std::mutex> guard(mutex_);
    memory_[key] = value;
}

std::optional<std::string> Keychain::read(const std::string& key)
{
    if (!useMemory())
    {
        GError* raw = nullptr;
        const ValuePtr secret(secret_password_lookup_binary_sync(
            &schema(), nullptr, &raw, "service", service_->c_str(), "key", key.c_str(), nullptr));
        const ErrorPtr failure(raw);
        if (secret)
        {
            gsize length = 0;
            const gchar* bytes = secret_value_get(secret.get(), &length);
            return std::string(bytes, length);
        }
        // No secret and no error means that the service answered and has no such entry.
        if (!failure)
        {
            return std::nullopt;
        }
        if (!isUnreachable(*failure))
        {
            throw error("Keychain::read failed! " + messageOf(failure));
        }
        // The map holds just what was stored since the switch, so a secret that lies in the
        // service is reported as absent from here on.
        switchToMemory(messageOf(failure));
    }
    const std::lock_guard<std::mutex> guard(mutex_);
    const auto it = memory_.find(key);
    return it == memory_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void Keychain::remove(const std::string& key)
{
    if (!useMemory())
    {
        GError* raw = nullptr;
        secret_password_clear_sync(&schema(), nullptr, &raw, "service", service_->c_str(), "key", key.c_str(),
                                   nullptr);
        const ErrorPtr failure(raw);
        // The call's own result is ignored: without an error the entry is gone or was never there,
        // and both count as success.
        if (!failure)
        {
            return;
        }
        if (!isUnreachable(*failure))
        {
            throw error("Keychain::remove failed! " + messageOf(failure));
        }
        switchToMemory(messageOf(failure));
    }
    const std::lock_guard<std::mutex> guard(mutex_);
    memory_.erase(key);
}

} // namespace kvex::keychain
