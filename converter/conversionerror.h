#pragma once
// Every failure of a conversion that is not the input's, with a message for the user.
// (An input of which nothing decodes is a decoding::DecodeError.)

#include <stdexcept>

namespace vx::converter {

class ConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace vx::converter
