#include "layer/ddeserver.h"

#include "layer/ddesocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <vector>

struct DdeServer::State {
  DdeServerHandler* handler = nullptr;
  std::string service;
  std::string topic;
  std::string path;
  int lock = -1;
  int listener = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::vector<int> clients;  // sockets whose conversation is open or being opened
  std::vector<bool> open;    // per client: the conversation was accepted

  ~State() {
    for (int fd : clients) close(fd);
    if (listener >= 0) {
      unlink(path.c_str());
      close(listener);
    }
    for (int fd : {wakeRead, wakeWrite, lock}) {
      if (fd >= 0) close(fd);
    }
  }
};

namespace {

using Answer = DdeServerHandler::Answer;

bool fail(std::string* why, const std::string& reason) {
  if (why != nullptr) *why = reason;
  return false;
}

// The lock beside the socket is held while the server lives: a second server of the same
// names finds it taken, and a socket file left by a server that died can be replaced.
bool takeLock(DdeServer::State& state, std::string* why) {
  const std::string lockPath = state.path + ".lock";
  state.lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (state.lock < 0) return fail(why, std::strerror(errno));
  if (flock(state.lock, LOCK_EX | LOCK_NB) != 0) return fail(why, "busy");
  return true;
}

bool bindListener(DdeServer::State& state, std::string* why) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (state.path.size() >= sizeof address.sun_path) return fail(why, "socket path too long");
  std::memcpy(address.sun_path, state.path.c_str(), state.path.size() + 1);
  unlink(state.path.c_str());
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return fail(why, std::strerror(errno));
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      chmod(state.path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
    const int error = errno;
    close(fd);
    return fail(why, std::strerror(error));
  }
  state.listener = fd;
  return true;
}

bool makeWakeUp(DdeServer::State& state, std::string* why) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return fail(why, std::strerror(errno));
  state.wakeRead = ends[0];
  state.wakeWrite = ends[1];
  return true;
}

void reply(int fd, const std::string& packet) {
  send(fd, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool namesMatch(const DdeServer::State& state, std::string_view hello) {
  const std::size_t zero = hello.find('\0');
  if (hello.empty() || hello[0] != 'C' || zero == std::string_view::npos) return false;
  return ddeFoldedName(hello.substr(1, zero - 1)) == ddeFoldedName(state.service) &&
         ddeFoldedName(hello.substr(zero + 1)) == ddeFoldedName(state.topic);
}

// Handles one packet of client i; false when the client is to be dropped.
bool handlePacket(DdeServer::State& state, std::size_t i, std::string_view packet) {
  const int fd = state.clients[i];
  if (!state.open[i]) {
    if (!namesMatch(state, packet)) return false;
    const Answer answer = state.handler->openConversation();
    if (answer == Answer::Silent) return true;
    reply(fd, answer == Answer::Accept ? "A" : "N");
    state.open[i] = answer == Answer::Accept;
    return state.open[i];
  }
  if (packet.size() < 5 || packet[0] != 'X') return false;
  const Answer answer = state.handler->execute(packet.substr(5));
  if (answer != Answer::Silent)
    reply(fd, ddeAckPacket(answer == Answer::Accept, ddeSerialOf(packet)));
  return true;
}

void dropClient(DdeServer::State& state, std::size_t i) {
  close(state.clients[i]);
  const bool wasOpen = state.open[i];
  state.clients.erase(state.clients.begin() + static_cast<std::ptrdiff_t>(i));
  state.open.erase(state.open.begin() + static_cast<std::ptrdiff_t>(i));
  if (wasOpen) state.handler->conversationEnded();
}

void acceptClients(DdeServer::State& state) {
  for (;;) {
    const int fd = accept4(state.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    if (!ddePeerIsSameUser(fd)) {
      close(fd);
      continue;
    }
    state.clients.push_back(fd);
    state.open.push_back(false);
  }
}

// Reads what client i sent; false when it hung up or sent something unreadable.
bool serveClient(DdeServer::State& state, std::size_t i) {
  std::string packet(DdeMaxPacket, '\0');
  const ssize_t got = recv(state.clients[i], packet.data(), packet.size(), MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (got <= 0) return false;
  packet.resize(static_cast<std::size_t>(got));
  return handlePacket(state, i, packet);
}

}  // namespace

DdeServer::DdeServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

DdeServer::~DdeServer() = default;

std::unique_ptr<DdeServer> DdeServer::listen(std::string_view service, std::string_view topic,
                                             DdeServerHandler& handler, std::string* why) {
  auto state = std::make_unique<State>();
  state->handler = &handler;
  state->service = service;
  state->topic = topic;
  const std::optional<std::string> dir = ddeDirectory();
  if (!dir) {
    fail(why, "the directory for DDE sockets is not private to the user");
    return nullptr;
  }
  state->path = *dir + "/" + ddeSocketName(service, topic);
  if (!takeLock(*state, why) || !makeWakeUp(*state, why) || !bindListener(*state, why)) {
    return nullptr;
  }
  return std::unique_ptr<DdeServer>(new DdeServer(std::move(state)));
}

void DdeServer::serve(int idleMilliseconds) {
  State& state = *state_;
  auto lastActivity = std::chrono::steady_clock::now();
  for (;;) {
    std::vector<pollfd> watched{{state.wakeRead, POLLIN, 0}, {state.listener, POLLIN, 0}};
    for (int fd : state.clients) watched.push_back({fd, POLLIN, 0});
    int wait = -1;
    if (idleMilliseconds >= 0) {
      const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - lastActivity);
      if (idle.count() >= idleMilliseconds) return;
      wait = static_cast<int>(idleMilliseconds - idle.count());
    }
    const int ready = poll(watched.data(), watched.size(), wait);
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) continue;
    if (watched[0].revents != 0) return;
    lastActivity = std::chrono::steady_clock::now();
    // Clients first, by index from the back, so that dropping one keeps the others' places.
    for (std::size_t i = watched.size() - 1; i >= 2; --i) {
      if (watched[i].revents != 0 && !serveClient(state, i - 2)) dropClient(state, i - 2);
    }
    if (watched[1].revents != 0) acceptClients(state);
  }
}

void DdeServer::stop() {
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = write(state_->wakeWrite, &wake, 1);
}
