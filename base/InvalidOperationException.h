#pragma once

#include <stdexcept>

namespace TavlenLauncher {

// An operation that cannot go on in the object's present state: a native
// context that could not be made, a decoder that reported an error.
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace TavlenLauncher
