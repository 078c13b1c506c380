// A time service for the time source's tests: an HTTP server on 127.0.0.1 (an ephemeral port)
// answering each path with a fixed status and body; "/hang" reads the request and never answers.
// Any path not in the table is 404.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The constructor opens the socket and starts one thread, and from then on that thread alone
// accepts, reads, answers and closes the connections. The table is const and the port is set
// before the thread starts, so no lock is needed. Copying is deleted because two copies would
// close the same descriptors.
class TimeServiceServer {
 public:
  struct Answer {
    int status;
    std::string body;
  };
  explicit TimeServiceServer(std::map<std::string, Answer> answers) : answers_(std::move(answers)) {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is still zero here, which makes the kernel pick a free one.
    ok_ = listen_ >= 0 && bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
          listen(listen_, 16) == 0;
    socklen_t len = sizeof addr;
    // Must come after bind: it overwrites addr with the port the kernel chose, which Url() then
    // hands out.
    ok_ = ok_ && getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
          pipe(stop_) == 0;
    port_ = ntohs(addr.sin_port);
    if (ok_) thread_ = std::thread([this] { Serve(); });
  }
  ~TimeServiceServer() {
    if (thread_.joinable()) {
      // The worker sleeps in poll without a timeout, so one byte in the pipe is what wakes it to
      // leave its loop. The join comes before the closes because the worker still uses these
      // descriptors.
      char c = 'x';
      (void)!write(stop_[1], &c, 1);
      thread_.join();
    }
    for (int fd : {listen_, stop_[0], stop_[1]})
      if (fd >= 0) close(fd);
  }
  TimeServiceServer(const TimeServiceServer&) = delete;
  TimeServiceServer& operator=(const TimeServiceServer&) = delete;

  // False when a setup step failed; then no thread runs and no request is answered, so check it
  // before using Url().
  bool ok() const { return ok_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void Serve() {
    struct Client {
      int fd;
      std::string request;
    };
    std::vector<Client> clients;
    for (;;) {
      // Rebuilt on each pass: slot 0 is the stop pipe, slot 1 the listener, and client k sits at
      // slot k + 2. A client accepted in this pass has no slot yet and is first read after the
      // next poll.
      std::vector<pollfd> fds = {{stop_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
      for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0 || fds[0].revents) break;
      if (fds[1].revents & POLLIN)
        if (int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0)
          clients.push_back({fd, ""});
      for (size_t i = 2; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        Client& c = clients[i - 2];
        char buf[4096];
        const ssize_t n = read(c.fd, buf, sizeof buf);
        // End of stream or an error. The client is marked with -1 and erased after the loop, since
        // erasing it here would shift the clients that later slots refer to.
        if (n <= 0) {
          close(c.fd);
          c.fd = -1;
          continue;
        }
        // A request may arrive in pieces, so it is gathered until the blank line that ends its
        // headers.
        c.request.append(buf, static_cast<size_t>(n));
        if (c.request.find("\r\n\r\n") == std::string::npos) continue;
        // For "GET /time HTTP/1.1" the first space is at 3, so start is 4; the next space is at 9,
        // and the five characters between are "/time".
        const size_t start = c.request.find(' ') + 1;
        const std::string path = c.request.substr(start, c.request.find(' ', start) - start);
        if (path == "/hang") continue;  // read, never answered
        auto it = answers_.find(path);
        const Answer a = it == answers_.end() ? Answer{404, "no such path"} : it->second;
        Send(c.fd, "HTTP/1.1 " + std::to_string(a.status) +
                       " Status\r\nContent-Type: application/json\r\nContent-Length: " +
                       std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body);
        close(c.fd);
        c.fd = -1;
      }
      std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
    }
    for (const Client& c : clients)
      if (c.fd >= 0) close(c.fd);
  }

  // send may take just part of the answer, hence the loop. MSG_NOSIGNAL turns a peer that has hung
  // up into an error return instead of a SIGPIPE that would end the test process.
  static void Send(int fd, const std::string& answer) {
    size_t sent = 0;
    while (sent < answer.size()) {
      const ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
  }

  const std::map<std::string, Answer> answers_;
  int listen_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  bool ok_ = false;
  std::thread thread_;
};
