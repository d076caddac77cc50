#pragma once

namespace kvex::sevo::ui
{

// A clipboard whose contents are pasted at a key (a slot, for presets).
template <typename Content, typename Key>
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual void paste(Key key) = 0;
};

} // namespace kvex::sevo::ui
