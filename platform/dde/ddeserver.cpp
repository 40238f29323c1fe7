#include "layer/ddeserver.h"

#include "layer/cp1252.h"
#include "layer/ddesocket.h"
#include "layer/userdirs.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Clients are few: a help request opens one conversation for a moment. More than this at
// once is a program gone wrong, and each costs a descriptor.
constexpr std::size_t MaxClients = 32;
// Descriptors kept free for what the handler opens (desktop files, starting a viewer).
constexpr long ReservedDescriptors = 8;
// How long a client may stay silent: before its hello, and in an open conversation.
constexpr milliseconds HelloPatience(5000);
constexpr milliseconds ConversationPatience(30000);
// Pauses of accepting while the process has no descriptor left, doubling up to the last.
constexpr milliseconds FirstPause(50);
constexpr milliseconds LongestPause(2000);
// Connections taken at one wake-up, so that a stream of them cannot starve the clients.
constexpr std::size_t AcceptsPerWake = 64;

struct Client {
  int fd;
  bool open;              // the conversation was accepted
  Clock::time_point due;  // dropped when it has said nothing by then
};

}  // namespace

struct DdeServer::State {
  DdeServerHandler* handler = nullptr;
  std::string service;
  std::string topic;
  std::string path;
  int lock = -1;
  int listener = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::size_t capacity = MaxClients;
  std::vector<Client> clients;  // in the order they came
  Clock::time_point lastActivity;
  Clock::time_point acceptAgain;  // accepting pauses until then
  milliseconds pause{0};

  ~State() {
    for (const Client& client : clients) close(client.fd);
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

bool failWithErrno(std::string* why, const std::string& what) {
  return fail(why, what + ": " + systemReasonOf(errno));
}

// The lock beside the socket is held while the server lives: a second server of the same
// names finds it taken, and a socket file left by a server that died can be replaced.
bool takeLock(DdeServer::State& state, std::string* why) {
  const std::string lockPath = state.path + ".lock";
  state.lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (state.lock < 0) {
    return failWithErrno(why, "Die Sperrdatei " + cp1252FromUtf8(lockPath) +
                                  " l\xE4sst sich nicht \xF6"
                                  "ffnen");
  }
  if (flock(state.lock, LOCK_EX | LOCK_NB) != 0) return fail(why, "busy");
  return true;
}

bool bindListener(DdeServer::State& state, std::string* why) {
  const std::string shownPath = cp1252FromUtf8(state.path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (state.path.size() >= sizeof address.sun_path) {
    return fail(why, "Der Pfad des DDE-Zugangs " + shownPath +
                         " ist zu lang (h\xF6"
                         "chstens " +
                         std::to_string(sizeof address.sun_path - 1) + " Bytes).");
  }
  std::memcpy(address.sun_path, state.path.c_str(), state.path.size() + 1);
  unlink(state.path.c_str());
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return failWithErrno(why, "Kein Socket f\xFCr den DDE-Zugang");
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      chmod(state.path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
    failWithErrno(why, "Der DDE-Zugang " + shownPath + " l\xE4sst sich nicht einrichten");
    close(fd);
    return false;
  }
  state.listener = fd;
  return true;
}

bool makeWakeUp(DdeServer::State& state, std::string* why) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return failWithErrno(why, "Keine Weckleitung");
  state.wakeRead = ends[0];
  state.wakeWrite = ends[1];
  return true;
}

// As many clients as the descriptor limit leaves room for beside the server's own and the
// handler's, at least one.
std::size_t capacityFor(const DdeServer::State& state) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return MaxClients;
  const long highest = std::max({state.listener, state.wakeWrite, state.lock});
  const long room = static_cast<long>(limit.rlim_cur) - highest - 1 - ReservedDescriptors;
  return static_cast<std::size_t>(std::clamp(room, 1L, static_cast<long>(MaxClients)));
}

void reply(int fd, const std::string& packet) {
  send(fd, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool namesMatch(const DdeServer::State& state, const DdeHello& hello) {
  return ddeFoldedName(hello.service) == ddeFoldedName(state.service) &&
         ddeFoldedName(hello.topic) == ddeFoldedName(state.topic);
}

// Handles one packet of a client; false when the client is to be dropped. Only what a
// client of these names may say counts as activity.
bool handlePacket(DdeServer::State& state, Client& client, std::string_view packet) {
  if (!client.open) {
    const std::optional<DdeHello> hello = ddeReadHello(packet);
    if (!hello || !namesMatch(state, *hello)) return false;
    state.lastActivity = Clock::now();
    const Answer answer = state.handler->openConversation();
    if (answer == Answer::Silent) return true;
    reply(client.fd, ddeAnswerPacket(answer == Answer::Accept));
    client.open = answer == Answer::Accept;
    return client.open;
  }
  const std::optional<DdeExecute> execute = ddeReadExecute(packet);
  if (!execute) return false;
  state.lastActivity = Clock::now();
  const Answer answer = state.handler->execute(execute->data);
  if (answer != Answer::Silent) {
    reply(client.fd, ddeAckPacket(answer == Answer::Accept, execute->serial));
  }
  return true;
}

void dropClient(DdeServer::State& state, std::size_t i) {
  const Client client = state.clients[i];
  close(client.fd);
  state.clients.erase(state.clients.begin() + static_cast<std::ptrdiff_t>(i));
  if (client.open) state.handler->conversationEnded();
}

// Serves what client i sent; false when it hung up, sent something it may not, or sent
// nothing in time.
bool serveClient(DdeServer::State& state, std::size_t i) {
  Client& client = state.clients[i];
  bool wouldBlock = false;
  const std::optional<std::string> packet = ddeReceivePacket(client.fd, wouldBlock);
  if (wouldBlock) return Clock::now() < client.due;
  if (!packet || !handlePacket(state, client, *packet)) return false;
  client.due = Clock::now() + (client.open ? ConversationPatience : HelloPatience);
  return true;
}

// Serves every client with something to read or whose time is up, from the back, so that
// dropping one keeps the places of those before it.
void serveClients(DdeServer::State& state, const std::vector<pollfd>& watched, std::size_t first) {
  const auto now = Clock::now();
  for (std::size_t i = state.clients.size(); i-- > 0;) {
    const bool ready = first + i < watched.size() && watched[first + i].revents != 0;
    if ((ready || now >= state.clients[i].due) && !serveClient(state, i)) dropClient(state, i);
  }
}

// Drops the client that has waited longest without opening a conversation, to make room
// for a new one; false when every client has a conversation open.
bool dropOldestWaiting(DdeServer::State& state) {
  for (std::size_t i = 0; i < state.clients.size(); ++i) {
    if (!state.clients[i].open) {
      dropClient(state, i);
      return true;
    }
  }
  return false;
}

// The process has run out of descriptors, whatever its limit said: the table shrinks so
// that the handler's reserve is free again, giving up the clients that have waited
// longest. False when nothing could be freed.
bool shrinkForReserve(DdeServer::State& state) {
  const std::size_t reserve = static_cast<std::size_t>(ReservedDescriptors);
  state.capacity = state.clients.size() > reserve + 1 ? state.clients.size() - reserve : 1;
  bool freed = false;
  while (state.clients.size() >= state.capacity && dropOldestWaiting(state)) freed = true;
  return freed;
}

bool outOfDescriptors(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// Accepting waits a while, so that a process without descriptors does not spin on a
// listener that stays readable.
void pauseAccepting(DdeServer::State& state) {
  state.pause = std::min(LongestPause, std::max(FirstPause, state.pause * 2));
  state.acceptAgain = Clock::now() + state.pause;
}

// Whether a new connection could be taken now: a full table of open conversations
// leaves the waiting ones in the listener's queue.
bool accepting(const DdeServer::State& state) {
  if (Clock::now() < state.acceptAgain) return false;
  if (state.clients.size() < state.capacity) return true;
  return std::any_of(state.clients.begin(), state.clients.end(),
                     [](const Client& client) { return !client.open; });
}

// Takes the waiting connections. A full table gives up its longest-waiting client for a
// new one, or, when all of its clients are in conversation, turns the new one away. A new
// client's hello, usually sent with the connection, is served at once, so that a crowd of
// silent connections behind it cannot push it out before it is heard.
void acceptClients(DdeServer::State& state) {
  for (std::size_t taken = 0; taken < AcceptsPerWake; ++taken) {
    const int fd = accept4(state.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (!outOfDescriptors(errno)) return;
      if (shrinkForReserve(state)) continue;
      pauseAccepting(state);
      return;
    }
    state.pause = milliseconds(0);
    if (!ddePeerIsSameUser(fd) ||
        (state.clients.size() >= state.capacity && !dropOldestWaiting(state))) {
      close(fd);
      continue;
    }
    state.clients.push_back({fd, false, Clock::now() + HelloPatience});
    if (!serveClient(state, state.clients.size() - 1)) dropClient(state, state.clients.size() - 1);
  }
}

// How long serve() may wait for the next event: until the idle time is up, the next
// client is due, or accepting may start again; -1 for no limit.
int waitMilliseconds(const DdeServer::State& state, int idleMilliseconds) {
  const auto now = Clock::now();
  std::optional<Clock::time_point> until;
  const auto earliest = [&until](Clock::time_point when) {
    if (!until || when < *until) until = when;
  };
  if (idleMilliseconds >= 0) earliest(state.lastActivity + milliseconds(idleMilliseconds));
  for (const Client& client : state.clients) earliest(client.due);
  if (now < state.acceptAgain) earliest(state.acceptAgain);
  if (!until) return -1;
  const auto left = std::chrono::duration_cast<milliseconds>(*until - now).count();
  return static_cast<int>(std::clamp<long long>(left + 1, 0, 24L * 3600 * 1000));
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
  std::string problem;
  const std::optional<std::string> dir = ddeDirectory(&problem);
  if (!dir) {
    fail(why, problem);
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
  state.capacity = capacityFor(state);
  state.lastActivity = Clock::now();
  for (;;) {
    if (idleMilliseconds >= 0 &&
        Clock::now() - state.lastActivity >= milliseconds(idleMilliseconds)) {
      return;
    }
    std::vector<pollfd> watched{{state.wakeRead, POLLIN, 0}, {-1, POLLIN, 0}};
    if (accepting(state)) watched[1].fd = state.listener;
    for (const Client& client : state.clients) watched.push_back({client.fd, POLLIN, 0});
    const int ready =
        poll(watched.data(), watched.size(), waitMilliseconds(state, idleMilliseconds));
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0 && watched[0].revents != 0) return;
    serveClients(state, watched, 2);
    if (ready > 0 && watched[1].revents != 0) acceptClients(state);
  }
}

void DdeServer::stop() {
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = write(state_->wakeWrite, &wake, 1);
}
