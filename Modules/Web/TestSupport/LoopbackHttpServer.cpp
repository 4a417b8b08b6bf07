// The loopback server's thread polls the listener, a wake pipe and every open connection; a
// connection's requests are answered in order as they arrive. Reads carry a time-out, so a client
// that stops half-way never holds the thread for long.
#include "Modules/Web/TestSupport/LoopbackHttpServer.h"

#include "Modules/Web/TestSupport/LoopbackCertificate.h"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Runs a small HTTP/1.1 server on one thread that accepts connections, gathers bytes until a
// request is whole, records it and answers from the route table. Control passes from Serve to
// Accept or ReadFrom, and from there to Answer and Send, where a false result makes Serve drop the
// connection. The connection list belongs to that thread until it is joined; routes, recorded
// requests and the accept count are shared with callers under m_Mutex.
bool NamesEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

std::string LoopbackRequest::Header(const std::string& name) const
{
    // The first match wins when a name is repeated. A missing header and an empty one both give an
    // empty string; HasHeader tells them apart.
    for (const auto& header : headers)
        if (NamesEqual(header.first, name))
            return header.second;
    return std::string();
}

bool LoopbackRequest::HasHeader(const std::string& name) const
{
    for (const auto& header : headers)
        if (NamesEqual(header.first, name))
            return true;
    return false;
}

// The server's certificate and the TLS context that serves it.
struct LoopbackHttpServer::Tls
{
    LoopbackCertificate certificate;
    SSL_CTX* context = nullptr;

    Tls()
    {
        context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(context, certificate.certificate);
        // The context takes its own references to the certificate and key, so it and the
        // certificate member can be freed independently.
        SSL_CTX_use_PrivateKey(context, certificate.key);
    }
    ~Tls() { SSL_CTX_free(context); }
};

struct LoopbackHttpServer::Connection
{
    int socket = -1;
    SSL* ssl = nullptr;
    int index = 0;
    // Bytes received but not yet consumed: part of a request, or several requests sent back to
    // back.
    std::string input;
    // A stalled answer: nothing more is read or written.
    bool stalled = false;
    bool closed = false;

    ~Connection()
    {
        // SSL_set_fd leaves the descriptor with the caller, so freeing the SSL object does not
        // close the socket and both steps are needed.
        if (ssl != nullptr)
            SSL_free(ssl);
        if (socket >= 0)
            close(socket);
    }
};

LoopbackHttpServer::LoopbackHttpServer(bool tls)
{
    if (tls)
    {
        m_Tls = std::make_unique<Tls>();
        char path[] = "/tmp/loopback-certificate-XXXXXX";
        const int file = mkstemp(path);
        if (file >= 0)
        {
            // mkstemp is used to reserve a unique name; its descriptor is closed because WritePEM
            // opens the file again by path.
            close(file);
            m_CertificateFile = path;
            m_Tls->certificate.WritePEM(m_CertificateFile);
        }
    }
    m_Listener = socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one, which getsockname reads
    // back below. Servers running side by side therefore do not compete for a fixed port.
    bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(m_Listener, 16);
    socklen_t length = sizeof(address);
    getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
    if (pipe(m_WakePipe) != 0)
        m_WakePipe[0] = m_WakePipe[1] = -1;
    // The thread starts last, since it uses the listener, the pipe and the TLS context as soon as
    // it runs.
    m_Thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    const char stop = 's';
    if (m_WakePipe[1] >= 0 && write(m_WakePipe[1], &stop, 1) != 1)
        std::fprintf(stderr, "loopback server: could not wake its thread\n");
    // The join must come before the connections and descriptors go, because the thread uses them
    // without a lock.
    m_Thread.join();
    m_Connections.clear();
    close(m_Listener);
    close(m_WakePipe[0]);
    close(m_WakePipe[1]);
    if (!m_CertificateFile.empty())
        std::remove(m_CertificateFile.c_str());
}

void LoopbackHttpServer::SetRoute(const std::string& path, const LoopbackRoute& route)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Replaces an earlier route for the path. An answer already under way keeps the copy it took.
    m_Routes[path] = route;
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return std::string(m_Tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<LoopbackRequest> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Returns a copy, so the caller can read it while the thread records more requests.
    return m_Requests;
}

int LoopbackHttpServer::ConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Accepted;
}

void LoopbackHttpServer::Serve()
{
    for (;;)
    {
        // The first two entries are fixed, so entry i belongs to connection i - 2.
        std::vector<pollfd> waiting = {{m_WakePipe[0], POLLIN, 0}, {m_Listener, POLLIN, 0}};
        for (const auto& connection : m_Connections)
            waiting.push_back({connection->socket, static_cast<short>(connection->stalled ? 0 : POLLIN), 0});
        if (poll(waiting.data(), waiting.size(), 1000) < 0)
            continue;
        // Any event on the wake pipe ends the thread; the byte itself is not read.
        if (waiting[0].revents != 0)
            return;
        if (waiting[1].revents & POLLIN)
            Accept();
        // Accept may just have appended a connection that has no poll entry. Looping over the
        // entries rather than the connections leaves it for the next round.
        for (size_t i = 2; i < waiting.size(); ++i)
        {
            Connection& connection = *m_Connections[i - 2];
            if (connection.stalled || (waiting[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            connection.closed = !ReadFrom(connection);
        }
        // Closed connections are erased only after the loop above, as erasing there would shift
        // the indices that match them to poll entries.
        for (size_t i = 0; i < m_Connections.size();)
        {
            if (m_Connections[i]->closed)
                m_Connections.erase(m_Connections.begin() + static_cast<long>(i));
            else
                ++i;
        }
    }
}

void LoopbackHttpServer::Accept()
{
    const int socket = accept(m_Listener, nullptr, nullptr);
    if (socket < 0)
        return;
    // Five seconds each way, set before the TLS handshake so that a client silent during the
    // handshake is bounded too.
    timeval timeout{5, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    const int noDelay = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    if (m_Tls)
    {
        connection->ssl = SSL_new(m_Tls->context);
        SSL_set_fd(connection->ssl, socket);
        // A client that refuses the certificate ends here; its connection is dropped.
        if (SSL_accept(connection->ssl) != 1)
            return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Numbered only after a successful handshake, so refused TLS clients are not counted. The
        // first connection gets 0.
        connection->index = m_Accepted++;
    }
    m_Connections.push_back(std::move(connection));
}

bool LoopbackHttpServer::Send(Connection& connection, const std::string& bytes)
{
    size_t sent = 0;
    // One call may take only part of the bytes, so the loop goes on from where the last one
    // stopped.
    while (sent < bytes.size())
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the process.
        const int n =
            connection.ssl != nullptr
                ? SSL_write(connection.ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                : static_cast<int>(::send(connection.socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL));
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool LoopbackHttpServer::ReadFrom(Connection& connection)
{
    char buffer[16384];
    do
    {
        const int n = connection.ssl != nullptr ? SSL_read(connection.ssl, buffer, sizeof(buffer))
                                                : static_cast<int>(recv(connection.socket, buffer, sizeof(buffer), 0));
        // Covers an orderly close, an error and an expired read time-out alike; the caller then
        // drops the connection.
        if (n <= 0)
            return false;
        connection.input.append(buffer, static_cast<size_t>(n));
    } while (connection.ssl != nullptr && SSL_pending(connection.ssl) > 0);

    for (;;)
    {
        const size_t end = connection.input.find("\r\n\r\n");
        if (end == std::string::npos)
            return true;
        LoopbackRequest request;
        request.connection = connection.index;
        const std::string head = connection.input.substr(0, end);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t firstSpace = requestLine.find(' ');
        const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
        request.method = requestLine.substr(0, firstSpace);
        request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        size_t contentLength = 0;
        while (lineEnd != std::string::npos)
        {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line =
                head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            size_t valueStart = colon + 1;
            while (valueStart < line.size() && line[valueStart] == ' ')
                ++valueStart;
            request.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
            if (NamesEqual(request.headers.back().first, "Content-Length"))
                contentLength = std::strtoul(request.headers.back().second.c_str(), nullptr, 10);
        }
        if (connection.input.size() < end + 4 + contentLength)
            return true;
        request.body = connection.input.substr(end + 4, contentLength);
        connection.input.erase(0, end + 4 + contentLength);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Requests.push_back(request);
        }
        if (!Answer(connection, request))
            return false;
        if (connection.stalled)
            return true;
    }
}

bool LoopbackHttpServer::Answer(Connection& connection, const LoopbackRequest& request)
{
    LoopbackRoute route;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_Routes.find(request.target.substr(0, request.target.find('?')));
        if (found != m_Routes.end())
            route = found->second;
        else
        {
            route.status = 404;
            route.reason = "Not Found";
            route.body = "no route";
        }
    }
    if (!route.authorization.empty() && request.Header("Authorization") != route.authorization)
    {
        LoopbackRoute challenge;
        challenge.status = 401;
        challenge.reason = "Unauthorized";
        challenge.headers.push_back({"WWW-Authenticate", "Basic realm=\"loopback\""});
        challenge.body = "who are you";
        route = challenge;
    }
    if (route.delayMsec > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(route.delayMsec));
    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + route.reason + "\r\n";
    for (const auto& header : route.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (route.chunkSize != 0)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    head += "\r\n";
    const bool headOnly = request.method == "HEAD";
    if (route.stallAfter != std::string::npos)
    {
        connection.stalled = true;
        return Send(connection, head + route.body.substr(0, route.stallAfter));
    }
    if (headOnly)
        return Send(connection, head);
    if (route.chunkSize == 0)
        return Send(connection, head + route.body);
    if (!Send(connection, head))
        return false;
    for (size_t at = 0; at < route.body.size(); at += route.chunkSize)
    {
        const std::string piece = route.body.substr(at, route.chunkSize);
        char size[32];
        std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
        if (!Send(connection, size + piece + "\r\n"))
            return false;
    }
    return Send(connection, "0\r\n\r\n");
}
