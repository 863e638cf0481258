#pragma once
// Every failure of a conversion that is not the input's, with a message for the user.
// (An input of which nothing decodes is a decoding::DecodeError.)

#include <cerrno>
#include <stdexcept>
#include <string>

namespace vx::converter {

class ConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    // The failure of a system call, named by `what`; the output's disk being full (or
    // the user's quota used up) is told apart, as the user can do something about it.
    static ConversionError fromErrno(const std::string& what, int error = errno);

    bool diskFull() const { return diskFull_; }

private:
    bool diskFull_ = false;
};

} // namespace vx::converter
