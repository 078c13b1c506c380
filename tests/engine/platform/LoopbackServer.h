// A tiny HTTP server on 127.0.0.1 with an ephemeral port, for the HTTP client tests.
//
//   /ok        200 "hello from the test server"
//   /missing   404 "nothing here"
//   /hang      reads the request and never answers (the connection stays open)
//   /to-ok     302 to /ok on the same server
//   /to-file   302 to file:///etc/hostname
//   /big       200 with an answer over the client's size limit
//   /not-http  a line of text that is not an HTTP answer at all
//   /close     closes the connection without a word
//   /loop      302 to itself, for ever
// Anything else is 500.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "gumdrop/engine/HttpClient.h"

// The constructor binds a socket and starts one background thread, which polls a stop pipe, the
// listening socket and the open clients, gathers each request up to its blank line, then answers
// or parks it. Descriptors and port are set before the thread starts and stay unchanged until it
// is joined, so hanging_ is the one value that changes while both threads run, and it is atomic.
// Check ok() before using Url(), since a failed setup leaves no thread to answer.
class LoopbackServer {
 public:
  LoopbackServer() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    addr.sin_port = 0;
    ok_ = listen_ >= 0 && bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
          listen(listen_, 16) == 0;
    socklen_t len = sizeof addr;
    if (ok_) ok_ = getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    port_ = ntohs(addr.sin_port);
    ok_ = ok_ && pipe(stop_) == 0;
    // Started last, because Serve uses the sockets, the port and the pipe straight away.
    if (ok_) thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    if (thread_.joinable()) {
      // The byte wakes poll, which waits without a timeout. The join must come before the closes,
      // or the thread could poll a closed or reused descriptor.
      char c = 'x';
      (void)!write(stop_[1], &c, 1);
      thread_.join();
    }
    for (int fd : {listen_, stop_[0], stop_[1]})
      if (fd >= 0) close(fd);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool ok() const { return ok_; }
  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Counts requests parked so far, not connections open now: a client that hangs up is not
  // subtracted.
  int hangingConnections() const { return hanging_.load(); }

 private:
  struct Client {
    int fd;
    std::string request;
    bool hanging = false;
  };

  void Serve() {
    std::vector<Client> clients;
    for (;;) {
      // Slots 0 and 1 are fixed, so the client in clients[i - 2] belongs to fds[i].
      std::vector<pollfd> fds = {{stop_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
      for (auto& c : clients) fds.push_back({c.fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) break;
      if (fds[0].revents) break;
      if (fds[1].revents & POLLIN) {
        int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        // The new client has no slot in fds yet; the loop below stops at fds.size() and leaves it
        // for the next round.
        if (fd >= 0) clients.push_back({fd, "", false});
      }
      for (size_t i = 2; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        Client& c = clients[i - 2];
        char buf[4096];
        ssize_t n = read(c.fd, buf, sizeof buf);
        if (n <= 0) {
          close(c.fd);
          // Only marked here, since erasing inside the loop would shift the later clients away
          // from their slots.
          c.fd = -1;
          continue;
        }
        // Parked clients are still read, so their hang-up is noticed; what they send is dropped.
        if (c.hanging) continue;
        c.request.append(buf, static_cast<size_t>(n));
        if (c.request.find("\r\n\r\n") == std::string::npos) continue;
        if (!Answer(c)) {
          c.hanging = true;
          ++hanging_;
          continue;
        }
        close(c.fd);
        c.fd = -1;
      }
      std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
    }
    for (auto& c : clients) close(c.fd);
  }

  // False for a request the server leaves unanswered.
  bool Answer(const Client& c) {
    // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, so start is 4 and the length 3, giving
    // "/ok".
    size_t start = c.request.find(' ') + 1;
    std::string path = c.request.substr(start, c.request.find(' ', start) - start);
    std::string head, body;
    if (path == "/hang") return false;
    // True with nothing sent makes Serve close the connection.
    if (path == "/close") return true;
    if (path == "/not-http") {
      Send(c.fd, "SSH-2.0-NotAWebServer\r\nthis is no answer to a GET\r\n");
      return true;
    }
    if (path == "/ok") {
      head = "HTTP/1.1 200 OK";
      body = "hello from the test server";
    } else if (path == "/missing") {
      head = "HTTP/1.1 404 Not Found";
      body = "nothing here";
    } else if (path == "/to-ok") {
      head = "HTTP/1.1 302 Found\r\nLocation: " + Url("/ok");
    } else if (path == "/to-file") {
      head = "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname";
    } else if (path == "/loop") {
      head = "HTTP/1.1 302 Found\r\nLocation: " + Url("/loop");
    } else if (path == "/big") {
      head = "HTTP/1.1 200 OK";
      body.assign(gumdrop::engine::HttpClient::kMaxAnswerBytes + 10, 'z');
    } else {
      head = "HTTP/1.1 500 Internal Server Error";
      body = "unknown path";
    }
    Send(c.fd, head + "\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n\r\n" + body);
    return true;
  }

  static void Send(int fd, const std::string& answer) {
    size_t sent = 0;
    while (sent < answer.size()) {
      // send may take only part of a big answer, hence the loop. MSG_NOSIGNAL turns a client that
      // has left into an error return instead of a SIGPIPE that would end the test process.
      ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  }

  int listen_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  bool ok_ = false;
  std::atomic<int> hanging_{0};
  std::thread thread_;
};
