/*
 * Reads the whole file into memory at construction, binds a loopback socket and starts one worker
 * thread, which answers one client at a time with one request per connection. The bytes and the
 * socket are set before the thread starts and stay unchanged while it runs, so they need no lock;
 * the atomic stop flag is how the destructor reaches the thread.
 */
#pragma once
// A loopback HTTP/1.0 server for the media tests: serves one file's bytes with Range support on a
// thread of its own until stopped. Every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

class MediaTestHttpServer
{
public:
    explicit MediaTestHttpServer(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        m_Bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The port is left at zero, so bind picks a free one and getsockname writes it back for
        // URL. If a call fails, no thread starts and the port stays 0.
        if (bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_Socket, 8) != 0 ||
            getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~MediaTestHttpServer()
    {
        // The flag must be set before the join, or Serve would never leave its loop. The socket is
        // closed last because the thread polls and accepts on it.
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        close(m_Socket);
    }
    std::string URL(const char* name) const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/" + name; }

private:
    void Serve()
    {
        // Polls in short slices so that the destructor's stop is seen; a test never waits on it.
        while (!m_Stop)
        {
            pollfd fd{m_Socket, POLLIN, 0};
            if (poll(&fd, 1, 20) <= 0)
                continue;
            int client = accept(m_Socket, nullptr, nullptr);
            if (client < 0)
                continue;
            Answer(client);
            close(client);
        }
    }
    void Answer(int client)
    {
        std::string request;
        char buffer[1024];
        // A request may arrive in pieces, so this reads up to the blank line that ends the
        // headers. A client that closes early or stays silent for two seconds gets no answer.
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            pollfd fd{client, POLLIN, 0};
            if (poll(&fd, 1, 2000) <= 0)
                return;
            ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return;
            request.append(buffer, static_cast<size_t>(got));
        }
        size_t start = 0, end = m_Bytes.size();
        size_t range = request.find("Range: bytes=");
        bool partial = range != std::string::npos;
        if (partial)
        {
            // 13 is the length of "Range: bytes=", and strtoull stops at the dash. For a 1000-byte
            // file "bytes=100-" gives start 100, length 900 and "bytes 100-999/1000". The clamp
            // below keeps end - start from wrapping.
            start = std::strtoull(request.c_str() + range + 13, nullptr, 10);
            if (start > m_Bytes.size())
                start = m_Bytes.size();
        }
        std::string header = std::string(partial ? "HTTP/1.0 206 Partial Content\r\n" : "HTTP/1.0 200 OK\r\n") +
                             "Content-Type: video/quicktime\r\nAccept-Ranges: bytes\r\nContent-Length: " +
                             std::to_string(end - start) + "\r\n";
        if (partial)
            header += "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(end == 0 ? 0 : end - 1) +
                      "/" + std::to_string(m_Bytes.size()) + "\r\n";
        header += "\r\n";
        send(client, header.data(), header.size(), MSG_NOSIGNAL);
        size_t sent = start;
        while (sent < end)
        {
            // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
            // client that hung up into an error return instead of a signal that ends the test
            // process.
            ssize_t put = send(client, m_Bytes.data() + sent, end - sent, MSG_NOSIGNAL);
            if (put <= 0)
                return;
            sent += static_cast<size_t>(put);
        }
    }

    std::vector<char> m_Bytes;
    int m_Socket = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};
