#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP/1.1 server on 127.0.0.1 for tests of code that asks a web service. One
// connection at a time; every request head is recorded; the handler scripts the answer.
namespace testsupport
{
struct Reply
{
    int status = 200;
    std::string body;
    std::vector<std::string> headers; // extra header lines, without CR LF
    size_t chunkBytes = 0;            // 0: the body in one write
    int chunkDelayMs = 0;             // pause before each chunk
    bool stall = false;               // read the request, then never answer
};

class LoopbackServer
{
public:
    using Handler = std::function<Reply (const std::string& requestHead)>;

    explicit LoopbackServer (Handler handler);
    ~LoopbackServer();

    int port() const { return boundPort; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string (boundPort); }
    std::vector<std::string> requests() const;
    size_t requestCount() const;

private:
    void serve();
    void answer (int connection);

    Handler handler;
    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> stopping { false };
    mutable std::mutex mutex;
    std::vector<std::string> heads;
    std::thread thread;
};
} // namespace testsupport
