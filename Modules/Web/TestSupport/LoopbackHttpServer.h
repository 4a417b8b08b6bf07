#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests and benchmarks: one thread, keep-alive
// connections, routes scripted per path (status, headers, body, chunked pieces, a delay, a stall
// part-way through the body), every request recorded. With TLS it serves HTTPS under a
// self-signed certificate for 127.0.0.1 made when it starts; its PEM file verifies the peer.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct LoopbackRoute
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Non-zero: the body goes as chunks of this size ("Transfer-Encoding: chunked").
    size_t chunkSize = 0;
    // Waited before the answer.
    int delayMsec = 0;
    // Only this many body bytes are sent (after the full length was announced); then the
    // connection stays open and silent until the server stops.
    size_t stallAfter = std::string::npos;
    // Non-empty: only a request with this "Authorization" value gets the answer; any other gets
    // 401 with a Basic challenge.
    std::string authorization;
};

struct LoopbackRequest
{
    std::string method;
    // As on the request line: path and query.
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Which accepted connection carried it (0 first), to see connections kept.
    int connection = 0;

    // The first value of the header, ignoring the name's letter case; "" when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(bool tls = false);
    // Stops the thread and closes every connection.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Answers requests whose path (the target up to '?') is the given one; unknown paths get 404.
    void SetRoute(const std::string& path, const LoopbackRoute& route);
    // "http(s)://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;
    int Port() const { return m_Port; }
    // The PEM file of the server's certificate (empty without TLS).
    const std::string& CertificateFile() const { return m_CertificateFile; }

    std::vector<LoopbackRequest> Requests() const;
    int ConnectionCount() const;

private:
    struct Connection;
    struct Tls;

    void Serve();
    void Accept();
    // False when the connection is to be closed.
    bool ReadFrom(Connection& connection);
    bool Answer(Connection& connection, const LoopbackRequest& request);
    bool Send(Connection& connection, const std::string& bytes);

    std::unique_ptr<Tls> m_Tls;
    std::string m_CertificateFile;
    int m_Listener = -1;
    int m_WakePipe[2] = {-1, -1};
    int m_Port = 0;
    mutable std::mutex m_Mutex;
    std::map<std::string, LoopbackRoute> m_Routes;
    std::vector<LoopbackRequest> m_Requests;
    std::vector<std::unique_ptr<Connection>> m_Connections;
    int m_Accepted = 0;
    std::thread m_Thread;
};
