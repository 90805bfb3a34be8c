// The HTTP client on libcurl: https only (redirects too), certificate and host checked, the proxy taken
// from the environment, and bounded in time.
#pragma once

#include <chrono>
#include <string>

#include "core/Settings.h"
#include "online/HttpClient.h"

namespace online {

struct CurlHttpOptions {
    std::chrono::milliseconds connectTimeout = settings::kSettingsConnectTimeout;
    // The whole request, connection and redirects included.
    std::chrono::milliseconds transferTimeout = settings::kSettingsTransferTimeout;
    // Certificate authorities in PEM to trust in place of the system's; empty: the system's.
    std::string trustedAuthorities;
};

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(CurlHttpOptions options = {});

    bool Get(const std::string& address, std::size_t capacity, std::string& body) override;

private:
    CurlHttpOptions options_;
};

} // namespace online
