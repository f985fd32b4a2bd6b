/*
 * Runs a scripted HTTP server on a thread of its own. The thread accepts one connection at a time,
 * reads up to the blank line that ends the request head, records what it read, asks the handler
 * for a reply and writes it whole, in delayed pieces or not at all. Waits on a socket last at most
 * 20 ms each, so that the stop flag is seen soon. The recorded heads are shared with the test's
 * thread and guarded by the mutex; the handler runs on the server's thread.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace testsupport
{
namespace
{
// Waits up to `ms` for the socket to become readable; false on time-out.
bool readable (int fd, int ms)
{
    pollfd p { fd, POLLIN, 0 };
    // A closed or failed connection also makes poll return above zero; the recv that follows then
    // tells the caller.
    return ::poll (&p, 1, ms) > 0;
}

bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        // send may take only part of the data, hence the loop. Without MSG_NOSIGNAL, writing to a
        // client that has gone would raise SIGPIPE and end the test program.
        const auto sent = ::send (fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t> (sent);
    }
    return true;
}
} // namespace

LoopbackServer::LoopbackServer (Handler handlerToUse) : handler (std::move (handlerToUse))
{
    listener = ::socket (AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, so tests can run side by side; getsockname then
    // reads back which one it was.
    address.sin_port = 0;
    ::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address));
    ::listen (listener, 8);
    socklen_t length = sizeof (address);
    ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
    boundPort = ntohs (address.sin_port);
    // The thread starts last, when the listener and the port are set.
    thread = std::thread ([this] { serve(); });
}

LoopbackServer::~LoopbackServer()
{
    // The order matters: the thread uses the listener until it has been joined, so the socket may
    // be closed only afterwards.
    stopping = true;
    thread.join();
    ::close (listener);
}

std::vector<std::string> LoopbackServer::requests() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return heads;
}

size_t LoopbackServer::requestCount() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    return heads.size();
}

void LoopbackServer::serve()
{
    while (! stopping)
    {
        if (! readable (listener, 20))
            continue;
        const int connection = ::accept (listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        answer (connection);
        ::close (connection);
    }
}

void LoopbackServer::answer (int connection)
{
    std::string head;
    char buffer[4096];
    // The head can arrive in several reads, so the end mark is sought in everything gathered. Body
    // bytes that come with the last read stay in the recorded text.
    while (head.find ("\r\n\r\n") == std::string::npos && ! stopping)
    {
        if (! readable (connection, 20))
            continue;
        const auto got = ::recv (connection, buffer, sizeof (buffer), 0);
        if (got <= 0)
            return;
        head.append (buffer, static_cast<size_t> (got));
    }
    if (stopping)
        return;
    {
        const std::lock_guard<std::mutex> guard (mutex);
        // Recorded before the handler is asked, and the lock is released first, so a handler may
        // call requests() or requestCount() without deadlock.
        heads.push_back (head);
    }

    const auto reply = handler (head);
    if (reply.stall)
    {
        // Hold the connection open until the client gives up or the server stops.
        while (! stopping)
            if (readable (connection, 20) && ::recv (connection, buffer, sizeof (buffer), 0) <= 0)
                return;
        return;
    }

    // Content-Length gives the whole body even when it goes out in pieces: chunkBytes splits the
    // writes and is not HTTP's chunked encoding.
    std::string top = "HTTP/1.1 " + std::to_string (reply.status) + " Scripted\r\nContent-Length: " + std::to_string (reply.body.size())
                    + "\r\nConnection: close\r\n";
    for (const auto& line : reply.headers)
        top += line + "\r\n";
    top += "\r\n";
    writeAll (connection, top.data(), top.size());

    // A body of 10 bytes with chunkBytes 4 goes out as 4, 4 and 2. An empty body makes the step 0,
    // but then the loop never runs.
    const size_t chunk = reply.chunkBytes == 0 ? reply.body.size() : reply.chunkBytes;
    for (size_t at = 0; at < reply.body.size() && ! stopping; at += chunk)
    {
        if (reply.chunkDelayMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (reply.chunkDelayMs));
        if (! writeAll (connection, reply.body.data() + at, std::min (chunk, reply.body.size() - at)))
            return; // the client has gone
    }
}
} // namespace testsupport
