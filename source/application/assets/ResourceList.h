#pragma once

namespace kvex::sevo::ui
{

/// Bytes of one resource, not owned; null with size 0 when absent.
struct ResourceView
{
    const char* data = nullptr;
    int size = 0;
};

/// The resources an image catalog reads: names by index and data by name. The data must stay
/// valid for as long as any image handed out from it (the embedded table's is constant).
class ResourceList
{
public:
    virtual ~ResourceList() = default;
    virtual int count() const = 0;
    virtual const char* nameAt(int index) const = 0;
    virtual ResourceView find(const char* name) const = 0;
};

} // namespace kvex::sevo::ui
