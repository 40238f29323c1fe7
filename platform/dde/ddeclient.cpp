/*
 * Implements the Windows DDE client calls over Unix sequenced-packet sockets, with process-wide
 * tables keyed by counters. An instance registered by DdeInitializeA owns string handles and
 * conversations. DdeConnect turns two string handles into a socket path in the DDE directory,
 * checks that the socket file belongs to the same user, and waits for an answer to its hello.
 * DdeClientTransaction sends only XTYP_EXECUTE commands, each with a rising serial, and blocks
 * until the matching acknowledgement, a timeout or a hangup. Failures are stored per instance, and
 * DdeGetLastError reads each one back once.
 */
#include "win32/dde.h"

#include "layer/ddesocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Used only as the wait for the answer to the hello; connect itself is given no limit here.
constexpr int ConnectPatience = 2000;  // milliseconds a server may take to accept
// Counted without the terminator: 255 bytes of text pass and 256 are refused.
constexpr std::size_t MaxNameBytes = 255;
// A larger cbData is refused as an invalid parameter before anything is sent.
constexpr std::size_t MaxCommandBytes = 65536;

struct Instance {
  // Only ever called with XTYP_DISCONNECT. It cannot be null for a registered instance, because
  // DdeInitializeA refuses a null callback.
  PFNCALLBACK callback = nullptr;
  // DdeGetLastError resets this to DMLERR_NO_ERROR each time it is read.
  UINT lastError = DMLERR_NO_ERROR;
};

struct StringEntry {
  // Lookups made with another instance id treat the handle as unknown, and DdeUninitialize removes
  // entries by this field.
  DWORD instance;
  std::string text;
};

struct Conversation {
  DWORD instance;
  int socket;
  // Pre-incremented before each send, so the first command carries serial 1.
  std::uint32_t serial = 0;
  bool ended = false;  // the server has hung up
};

// The client's tables; every call comes from the one GUI thread.
struct Tables {
  // Starts at 1, so no instance gets id 0, which is the value DdeInitializeA requires in *instance
  // on entry.
  DWORD nextInstance = 1;
  // One counter serves both string and conversation handles, so no key is in both maps and no
  // handle is null.
  std::uintptr_t nextHandle = 1;
  std::map<DWORD, Instance> instances;
  std::map<std::uintptr_t, StringEntry> strings;
  std::map<std::uintptr_t, Conversation> conversations;
};

Tables& tables() {
  static Tables t;
  return t;
}

template <class H>
std::uintptr_t keyOf(H handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

template <class H>
H handleOf(std::uintptr_t key) {
  return reinterpret_cast<H>(key);
}

Instance* findInstance(DWORD id) {
  auto found = tables().instances.find(id);
  return found == tables().instances.end() ? nullptr : &found->second;
}

void setError(DWORD instance, UINT error) {
  if (Instance* found = findInstance(instance)) found->lastError = error;
}

// A handle created under another instance counts as unknown here.
const StringEntry* findString(DWORD instance, HSZ handle) {
  auto found = tables().strings.find(keyOf(handle));
  if (found == tables().strings.end() || found->second.instance != instance) return nullptr;
  return &found->second;
}

// The socket file belongs to the user and is a socket: a file someone else placed there,
// were the directory ever reachable, is not talked to.
bool ownSocketFile(const std::string& path) {
  // lstat examines the path itself, so a symbolic link, even one pointing at a socket, fails the
  // S_ISSOCK test.
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
         status.st_uid == geteuid();
}

int connectedSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The comparison is >= because sun_path must also hold the terminating NUL copied below.
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // On either failure the descriptor is closed, so callers only ever see -1 or a connected socket.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      !ddePeerIsSameUser(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool sendPacket(int fd, const std::string& packet) {
  // MSG_NOSIGNAL keeps a hung-up peer from raising SIGPIPE. A short send counts as a failure.
  return send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(packet.size());
}

// The next packet, or nothing when the time is up (timedOut set) or the peer has gone.
std::optional<std::string> receivePacket(int fd, int milliseconds, bool& timedOut) {
  timedOut = false;
  if (!ddeWaitReadable(fd, milliseconds)) {
    timedOut = true;
    return std::nullopt;
  }
  bool wouldBlock = false;
  return ddeReceivePacket(fd, wouldBlock);
}

// Opens the conversation on the server's socket; the socket or -1.
int openConversation(const std::string& service, const std::string& topic) {
  const std::optional<std::string> dir = ddeDirectory();
  if (!dir) return -1;
  const std::string path = *dir + "/" + ddeSocketName(service, topic);
  if (!ownSocketFile(path)) return -1;
  const int fd = connectedSocket(path);
  if (fd < 0) return -1;
  bool timedOut = false;
  // If the hello cannot be sent, answer stays empty and the socket is closed as for a refusal.
  const std::optional<std::string> answer = sendPacket(fd, ddeHelloPacket(service, topic))
                                                ? receivePacket(fd, ConnectPatience, timedOut)
                                                : std::nullopt;
  // Only a positive answer keeps the socket; a refusal, an unreadable answer, a timeout or a
  // hangup all close it.
  if (!answer || ddeReadAnswer(*answer) != true) {
    close(fd);
    return -1;
  }
  return fd;
}

void endConversation(std::uintptr_t key) {
  auto found = tables().conversations.find(key);
  if (found == tables().conversations.end()) return;
  close(found->second.socket);
  tables().conversations.erase(found);
}

// The server has hung up: the conversation stays a handle until disconnected, and the
// instance's callback is told once.
void serverEnded(std::uintptr_t key) {
  // at() relies on the key still being in the table; both callers have just found it there.
  Conversation& conversation = tables().conversations.at(key);
  if (conversation.ended) return;
  conversation.ended = true;
  Instance* instance = findInstance(conversation.instance);
  if (instance != nullptr && instance->callback != nullptr) {
    // The callback receives the same HCONV the client holds. The entry is only marked, so later
    // calls on it fail until DdeDisconnect.
    instance->callback(XTYP_DISCONNECT, 0, handleOf<HCONV>(key), nullptr, nullptr, nullptr, 0, 0);
  }
}

// Waits for the acknowledgement of serial until the deadline, passing over late answers
// to earlier commands.
UINT awaitAck(std::uintptr_t key, std::uint32_t serial, DWORD timeout) {
  // With a timeout of 5000, each pass recomputes what is left of the 5000 ms, so skipped packets
  // do not extend the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A remainder of 0 still polls once without waiting; only a negative remainder ends the wait
    // here.
    if (left.count() < 0) return DMLERR_EXECACKTIMEOUT;
    bool timedOut = false;
    const int socket = tables().conversations.at(key).socket;
    const std::optional<std::string> packet =
        receivePacket(socket, static_cast<int>(left.count()), timedOut);
    if (timedOut) return DMLERR_EXECACKTIMEOUT;
    if (!packet) {
      serverEnded(key);
      return DMLERR_NO_CONV_ESTABLISHED;
    }
    const std::optional<DdeAck> ack = ddeReadAck(*packet);
    // Other packets, and acks of earlier serials, are dropped and the wait goes on. For example,
    // serial 2 arriving late while 3 is awaited.
    if (!ack || ack->serial != serial) continue;
    return ack->positive ? DMLERR_NO_ERROR : DMLERR_NOTPROCESSED;
  }
}

}  // namespace

UINT DdeInitializeA(LPDWORD instance, PFNCALLBACK callback, DWORD /*commands*/,
                    DWORD /*reserved*/) {
  // A caller must pass a zeroed *instance; a non-zero one is refused.
  if (instance == nullptr || callback == nullptr || *instance != 0) return DMLERR_INVALIDPARAMETER;
  const DWORD id = tables().nextInstance++;
  tables().instances[id].callback = callback;
  *instance = id;
  return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD instance) {
  if (findInstance(instance) == nullptr) return FALSE;
  // Keys are gathered first because endConversation erases from the map being iterated.
  std::vector<std::uintptr_t> ended;
  for (const auto& [key, conversation] : tables().conversations) {
    if (conversation.instance == instance) ended.push_back(key);
  }
  for (std::uintptr_t key : ended) endConversation(key);
  std::erase_if(tables().strings,
                [instance](const auto& e) { return e.second.instance == instance; });
  tables().instances.erase(instance);
  return TRUE;
}

HSZ DdeCreateStringHandleA(DWORD instance, LPCSTR text, int codePage) {
  if (findInstance(instance) == nullptr) return nullptr;
  // The null check comes first in the expression, so strlen never sees a null pointer.
  if (text == nullptr || codePage != CP_WINANSI || std::strlen(text) > MaxNameBytes) {
    setError(instance, DMLERR_INVALIDPARAMETER);
    return nullptr;
  }
  const std::uintptr_t key = tables().nextHandle++;
  tables().strings[key] = StringEntry{instance, text};
  return handleOf<HSZ>(key);
}

BOOL DdeFreeStringHandle(DWORD instance, HSZ handle) {
  if (findString(instance, handle) == nullptr) return FALSE;
  tables().strings.erase(keyOf(handle));
  return TRUE;
}

HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, PCONVCONTEXT context) {
  if (findInstance(instance) == nullptr) return nullptr;
  const StringEntry* serviceName = findString(instance, service);
  const StringEntry* topicName = findString(instance, topic);
  // Conversation contexts are not supported; any non-null context is refused.
  if (serviceName == nullptr || topicName == nullptr || context != nullptr) {
    setError(instance, DMLERR_INVALIDPARAMETER);
    return nullptr;
  }
  const int fd = openConversation(serviceName->text, topicName->text);
  if (fd < 0) {
    setError(instance, DMLERR_NO_CONV_ESTABLISHED);
    return nullptr;
  }
  const std::uintptr_t key = tables().nextHandle++;
  tables().conversations.emplace(key, Conversation{instance, fd});
  return handleOf<HCONV>(key);
}

BOOL DdeDisconnect(HCONV conversation) {
  // DdeDisconnect also releases conversations whose server has already ended; nothing else removes
  // them.
  if (tables().conversations.count(keyOf(conversation)) == 0) return FALSE;
  endConversation(keyOf(conversation));
  return TRUE;
}

HDDEDATA DdeClientTransaction(LPBYTE data, DWORD cbData, HCONV conversation, HSZ item, UINT format,
                              UINT type, DWORD timeout, LPDWORD result) {
  const std::uintptr_t key = keyOf(conversation);
  auto found = tables().conversations.find(key);
  if (found == tables().conversations.end()) return nullptr;
  // *result is zeroed once the conversation is known, even when the call then fails.
  if (result != nullptr) *result = 0;
  const DWORD instance = found->second.instance;
  if (type != XTYP_EXECUTE || item != nullptr || format != CF_TEXT ||
      (data == nullptr && cbData != 0) || cbData > MaxCommandBytes) {
    setError(instance, DMLERR_INVALIDPARAMETER);
    return nullptr;
  }
  // A conversation whose server hung up keeps its handle, but every command on it is refused.
  if (found->second.ended) {
    setError(instance, DMLERR_NO_CONV_ESTABLISHED);
    return nullptr;
  }
  const std::uint32_t serial = ++found->second.serial;
  // All cbData bytes are copied, embedded NULs included.
  const std::string command(reinterpret_cast<const char*>(data), cbData);
  // A failed send is treated as a hangup, so the callback is told before the error is stored.
  if (!sendPacket(found->second.socket, ddeExecutePacket(serial, command))) {
    serverEnded(key);
    setError(instance, DMLERR_NO_CONV_ESTABLISHED);
    return nullptr;
  }
  const UINT error = awaitAck(key, serial, timeout);
  if (error != DMLERR_NO_ERROR) {
    setError(instance, error);
    return nullptr;
  }
  // Success returns a non-null HDDEDATA of 1, with no data block behind it.
  return handleOf<HDDEDATA>(1);
}

UINT DdeGetLastError(DWORD instance) {
  Instance* found = findInstance(instance);
  // An unknown or uninitialized instance reports DMLERR_DLL_NOT_INITIALIZED instead of a stored
  // error.
  if (found == nullptr) return DMLERR_DLL_NOT_INITIALIZED;
  const UINT error = found->lastError;
  found->lastError = DMLERR_NO_ERROR;
  return error;
}
