#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnection.h"
#include "application/ui/toolkit/CorvaneComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

namespace kvex::sevo::ui
{

// Shows exactly one of several children, chosen by `key`. The children are owned elsewhere; a key
// with no child recorded leaves the component blank until a key with a child is set.
template <typename Key>
class SwappableComponent : public CorvaneComponent
{
public:
    ObservableProperty<Key> key;

    SwappableComponent()
    {
        keyConnection = key.connect([this](const Key& newKey) { show(newKey); });
    }

    // Adds the child hidden; it shows at once when its key is the current one.
    void add(const Key& childKey, juce::Component& child)
    {
        addChildComponent(child);
        children[childKey] = &child;
        if (childKey == key.value)
        {
            current = &child;
            child.setVisible(true);
            resized();
        }
    }

    juce::Component* currentChild() const { return current; }

    void resized() override
    {
        for (auto& [childKey, child] : children)
            child->setBounds(getLocalBounds());
    }

private:
    void show(const Key& newKey)
    {
        if (current != nullptr)
            current->setVisible(false);
        const auto found = children.find(newKey);
        if (found == children.end())
            return; // `current` keeps the hidden child: nothing shows
        current = found->second;
        current->setVisible(true);
        resized();
    }

    std::unordered_map<Key, juce::Component*> children;
    juce::Component* current = nullptr;
    ScopedConnection keyConnection; // last: ends before the members its slot uses
};

} // namespace kvex::sevo::ui
