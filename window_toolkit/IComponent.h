#pragma once

namespace TavlenLauncher {

class RectangleArea;

// Every interface derives virtually from this one, so a component that implements
// several of them is still one object with one identity.
class IComponent {
public:
    virtual RectangleArea* Area() const = 0;

protected:
    ~IComponent() = default;
};

} // namespace TavlenLauncher
