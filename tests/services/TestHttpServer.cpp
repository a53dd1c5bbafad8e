#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
// Header names are stored in lower case, so lookups such as "content-length" match however the
// client spelled them.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// MSG_NOSIGNAL makes a closed peer give an error rather than SIGPIPE. On an error, sending stops
// silently.
void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}
} // namespace

// Decodes '+' as a space and %XY as one byte; other characters are kept. For example, "a+b%2Fc"
// gives "a b/c", and "%zz" stays as is.
std::string FormDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

CTestHttpServer::CTestHttpServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_listener, 8) == 0 &&
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    // Started last, so the port is known before any test builds a URL.
    m_thread = std::thread([this] { Serve(); });
}

// The stop flag ends Serve within one 20 ms poll, and join ensures the listener is no longer in
// use before it is closed.
CTestHttpServer::~CTestHttpServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

std::string CTestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void CTestHttpServer::SetResponder(Responder responder) {
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

std::vector<TestHttpRequest> CTestHttpServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool CTestHttpServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_answered.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

void CTestHttpServer::Serve() {
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // The short poll timeout lets the loop see `m_stop` without waiting for a connection.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // A 5 s receive limit makes recv fail for a silent client, so Handle returns instead of
        // blocking the only server thread.
        timeval limit{5, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        Handle(client);
        ::close(client);
    }
}

void CTestHttpServer::Handle(int client) {
    std::string data;
    char buffer[4096];
    size_t headerEnd;
    // Reads until the blank line. `data` may already hold the start of the body.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        data.append(buffer, static_cast<size_t>(n));
    }
    TestHttpRequest request;
    const std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    // For "GET /a HTTP/1.1", space1 is 3 and space2 is 6, giving method "GET" and path "/a".
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = requestLine.find(' ', space1 + 1);
    request.method = requestLine.substr(0, space1);
    request.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
    // Each pass reads the line after the previous CRLF. The last line runs to the end of `head`,
    // because its `find` gives npos.
    while (lineEnd != std::string::npos) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        size_t valueStart = line.find_first_not_of(' ', colon + 1);
        request.headers[Lower(line.substr(0, colon))] =
            valueStart == std::string::npos ? "" : line.substr(valueStart);
    }
    size_t contentLength = 0;
    if (auto it = request.headers.find("content-length"); it != request.headers.end())
        contentLength = std::stoul(it->second);
    // A client that sent an Expect header gets 100 Continue before the body is read.
    if (auto it = request.headers.find("expect"); it != request.headers.end())
        SendAll(client, "HTTP/1.1 100 Continue\r\n\r\n");
    // The body starts after the four bytes of the blank line.
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < contentLength) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.body.append(buffer, static_cast<size_t>(n));
    }

    // The responder is copied under the lock and called outside it, so a slow responder does not
    // block SetResponder or Requests.
    Responder responder;
    {
        std::lock_guard lock(m_mutex);
        responder = m_responder;
    }
    const TestHttpResponse response = responder ? responder(request) : TestHttpResponse{};
    std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " Test\r\n";
    if (!response.location.empty())
        answer += "Location: " + response.location + "\r\n";
    // A non-negative `contentLength` is sent as given, even when it differs from the body's size.
    // Otherwise the body's size is used, and kNoLength leaves the header out.
    const long long length = response.contentLength >= 0
                                 ? response.contentLength
                                 : static_cast<long long>(response.body.size());
    // Without a length the body simply ends when the connection closes.
    if (response.contentLength != TestHttpResponse::kNoLength)
        answer += "Content-Length: " + std::to_string(length) + "\r\n";
    // Every response closes the connection, which Serve does right after Handle returns.
    answer += "Connection: close\r\n\r\n";
    answer += response.body;
    // Recorded before the answer goes out: once the client has its answer, the request is seen.
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(request));
    }
    SendAll(client, answer);
    // Wakes WaitForRequests callers once the count has grown.
    m_answered.notify_all();
}
