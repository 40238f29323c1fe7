#include "layer/ddesocket.h"

#include "layer/oserror.h"
#include "layer/userdirs.h"
#include "win32/error.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Longest socket file name; longer names keep their beginning and get a hash of the whole,
// so that the path fits into a socket address.
constexpr std::size_t MaxNameLength = 72;

char foldedByte(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char>(c + 0x20);
  switch (c) {
    case 0x8A:
      return static_cast<char>(0x9A);
    case 0x8C:
      return static_cast<char>(0x9C);
    case 0x8E:
      return static_cast<char>(0x9E);
    case 0x9F:
      return static_cast<char>(0xFF);
    default:
      return static_cast<char>(c);
  }
}

void appendEncoded(std::string& out, std::string_view name) {
  static const char Hex[] = "0123456789abcdef";
  for (char c : ddeFoldedName(name)) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
        byte == '_' || byte == '.') {
      out += c;
    } else {
      out += '%';
      out += Hex[byte >> 4];
      out += Hex[byte & 0xF];
    }
  }
}

}  // namespace

std::optional<std::string> ddeDirectory(std::string* problem) {
  const std::optional<std::string> base = userRuntimeDirectory(problem);
  if (!base) return std::nullopt;
  const std::string dir = *base + "/dde";
  if (!ensurePrivateDirectory(dir, problem)) return std::nullopt;
  return dir;
}

std::string ddeFoldedName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (char c : name) folded += foldedByte(static_cast<unsigned char>(c));
  return folded;
}

std::string ddeSocketName(std::string_view service, std::string_view topic) {
  // "%" never stands for itself in an encoded name, so "@" cannot come from a name.
  std::string name;
  appendEncoded(name, service);
  name += '@';
  appendEncoded(name, topic);
  if (name.size() <= MaxNameLength) return name;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  static const char Hex[] = "0123456789abcdef";
  name.resize(MaxNameLength - 17);
  name += '~';
  for (int shift = 60; shift >= 0; shift -= 4) name += Hex[hash >> shift & 0xF];
  return name;
}

bool ddePeerIsSameUser(int socket) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return size == sizeof peer && peer.uid == geteuid();
}

bool ddeWaitReadable(int fd, int milliseconds) {
  pollfd entry{fd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&entry, 1, milliseconds);
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

std::optional<std::string> ddeReceivePacket(int fd, bool& wouldBlock) {
  wouldBlock = false;
  std::string packet(DdeMaxPacket, '\0');
  // MSG_TRUNC answers the packet's real length, so that a longer one is noticed.
  const ssize_t got = recv(fd, packet.data(), packet.size(), MSG_DONTWAIT | MSG_TRUNC);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
    wouldBlock = true;
    return std::nullopt;
  }
  if (got <= 0 || static_cast<std::size_t>(got) > packet.size()) return std::nullopt;
  packet.resize(static_cast<std::size_t>(got));
  return packet;
}

namespace {

std::string withSerial(char kind, std::uint32_t serial) {
  std::string packet(1, kind);
  for (int shift = 0; shift < 32; shift += 8) packet += static_cast<char>(serial >> shift & 0xFF);
  return packet;
}

std::uint32_t serialAt1(std::string_view packet) {
  std::uint32_t serial = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    serial |= static_cast<std::uint32_t>(static_cast<unsigned char>(packet[i + 1])) << (8 * i);
  }
  return serial;
}

}  // namespace

std::string ddeHelloPacket(std::string_view service, std::string_view topic) {
  std::string packet = "C";
  packet.append(service);
  packet += '\0';
  packet.append(topic);
  return packet;
}

std::string ddeAnswerPacket(bool accepted) { return accepted ? "A" : "N"; }

std::string ddeAckPacket(bool positive, std::uint32_t serial) {
  return withSerial(positive ? 'A' : 'N', serial);
}

std::string ddeExecutePacket(std::uint32_t serial, std::string_view data) {
  std::string packet = withSerial('X', serial);
  packet.append(data);
  return packet;
}

std::optional<DdeHello> ddeReadHello(std::string_view packet) {
  if (packet.empty() || packet[0] != 'C') return std::nullopt;
  const std::size_t zero = packet.find('\0', 1);
  if (zero == std::string_view::npos) return std::nullopt;
  const std::string_view topic = packet.substr(zero + 1);
  if (topic.find('\0') != std::string_view::npos) return std::nullopt;
  return DdeHello{packet.substr(1, zero - 1), topic};
}

std::optional<DdeExecute> ddeReadExecute(std::string_view packet) {
  if (packet.size() < 5 || packet[0] != 'X') return std::nullopt;
  return DdeExecute{serialAt1(packet), packet.substr(5)};
}

std::optional<bool> ddeReadAnswer(std::string_view packet) {
  if (packet == "A") return true;
  if (packet == "N") return false;
  return std::nullopt;
}

std::optional<DdeAck> ddeReadAck(std::string_view packet) {
  if (packet.size() != 5 || (packet[0] != 'A' && packet[0] != 'N')) return std::nullopt;
  return DdeAck{packet[0] == 'A', serialAt1(packet)};
}
