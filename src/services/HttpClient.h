#pragma once
// A small HTTP(S) client over libcurl for the program's own endpoints. Certificates and host
// names are always checked; only http and https are spoken. One client per thread: a client
// keeps its transfer handle (and connection) between requests and must not be shared.

#include <string>

class CHttpClient {
public:
    CHttpClient();
    ~CHttpClient();
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    /// POSTs an "application/x-www-form-urlencoded" body with the single field
    /// `field`=`value`, both form-encoded. Redirects are followed, the POST and its body kept
    /// (a redirect from https may only lead to https); connect limit 5 s, total
    /// limit 10 s, aborted when slower than 1 byte/s for 10 s. True only for a final 2xx answer;
    /// the answer's body is ignored.
    bool PostForm(const std::string& url, const std::string& field, const std::string& value);

    /// True when `url` may carry the program's data: https with a host, or plain http to the
    /// loopback interface (127.0.0.1, localhost, [::1]) for local test servers.
    static bool IsAcceptableUrl(const std::string& url);

private:
    void* m_curl = nullptr; // CURL*
};
