// The one web request the tool makes: a GET whose body is kept up to a limit. Behind an interface so the
// tests can point it at a server of their own.
#pragma once

#include <cstddef>
#include <string>

namespace online {

class HttpClient {
public:
    virtual ~HttpClient() = default;

    // GET of `address`. The body goes into `body`, cut at `capacity` bytes when it is longer. False on any
    // failure on the way (refused address, no connection, a refused certificate, an error status, a
    // time-out).
    virtual bool Get(const std::string& address, std::size_t capacity, std::string& body) = 0;
};

} // namespace online
