// The settings request on libcurl's easy interface.
#include "online/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

namespace online {

namespace {

// A sixth redirect in one request makes curl_easy_perform fail, and Get then returns false.
constexpr long kMaxRedirects = 5;
constexpr long kFirstErrorStatus = 400;

// Shared by Get and KeepBody for one transfer. body refers to the caller's own string, and full
// lets Get tell a stop at the capacity from a real write error.
struct BodySink {
    std::string& body;
    std::size_t capacity;
    bool full = false;
};

// Keeps the body up to its capacity; a full buffer ends the transfer, which is then a complete read.
std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<BodySink*>(user);
    const std::size_t length = size * count;
    const std::size_t room = sink.capacity - sink.body.size();
    sink.body.append(data, std::min(length, room));
    // With capacity 10 and 8 bytes kept, room is 2. A chunk of 5 adds 2 bytes and returns 0, which
    // libcurl takes as a write error and stops. A chunk of exactly 2 is accepted whole, and the
    // transfer goes on until it ends or more data arrives.
    if (length >= room) {
        sink.full = true;
        return length == room ? length : 0;
    }
    return length;
}

void InitialiseCurlOnce() {
    // The flag is shared by all clients, so constructing several, even on different threads, runs
    // the global set-up once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

} // namespace

CurlHttpClient::CurlHttpClient(CurlHttpOptions options) : options_(std::move(options)) {
    InitialiseCurlOnce();
}

bool CurlHttpClient::Get(const std::string& address, std::size_t capacity, std::string& body) {
    body.clear();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl || capacity == 0) {
        return false;
    }
    BodySink sink{body, capacity};
    CURL* handle = curl.get();
    // Without a proxy option libcurl takes https_proxy, all_proxy and no_proxy from the environment.
    const bool configured =
        curl_easy_setopt(handle, CURLOPT_URL, address.c_str()) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_USERAGENT, settings::kUserAgent) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(options_.connectTimeout.count())) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.transferTimeout.count())) ==
            CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, KeepBody) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    if (!configured) {
        return false;
    }
    curl_blob authorities{};
    if (!options_.trustedAuthorities.empty()) {
        authorities.data = options_.trustedAuthorities.data();
        authorities.len = options_.trustedAuthorities.size();
        // libcurl takes its own copy, so the handle does not depend on the option string's
        // storage.
        authorities.flags = CURL_BLOB_COPY;
        if (curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &authorities) != CURLE_OK) {
            return false;
        }
    }
    const CURLcode result = curl_easy_perform(handle);
    // A write error with the sink full is the cut made by KeepBody and counts as success. Other
    // failures, a time-out midway included, drop the partial body.
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && sink.full)) {
        body.clear();
        return false;
    }
    // libcurl reports CURLE_OK for an HTTP error answer too, so a 404 page would otherwise be
    // returned as the body. A body cut at capacity passes through this check as well.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= kFirstErrorStatus) {
        body.clear();
        return false;
    }
    return true;
}

} // namespace online
