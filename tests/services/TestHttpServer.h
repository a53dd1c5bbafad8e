#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for upload and download tests: one
// connection at a time, one request per connection, answers chosen by a responder function. It
// records every request it has read.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TestHttpRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

struct TestHttpResponse {
    int status = 200;
    std::string location; // sent as "Location" when set
    std::string body = "ok";
    static constexpr long long kNoLength = -2;
    /// The Content-Length announced; -1: the body's size; kNoLength: none at all (the body ends
    /// when the connection closes). A larger value cuts the answer short.
    long long contentLength = -1;
};

class CTestHttpServer {
public:
    using Responder = std::function<TestHttpResponse(const TestHttpRequest&)>;

    CTestHttpServer();
    ~CTestHttpServer();

    int Port() const { return m_port; }
    /// "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;
    /// Called on the server thread for each request before it is answered.
    void SetResponder(Responder responder);
    std::vector<TestHttpRequest> Requests() const;
    /// Waits until at least `count` requests were received.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

private:
    void Serve();
    void Handle(int client);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_answered;
    Responder m_responder;
    std::vector<TestHttpRequest> m_requests;
    std::thread m_thread;
};

/// Decodes application/x-www-form-urlencoded text ("+" is a space, %XX a byte).
std::string FormDecode(const std::string& text);
