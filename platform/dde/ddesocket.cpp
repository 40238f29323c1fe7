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

std::optional<std::string> ddeDirectory() {
  const std::optional<std::string> base = userRuntimeDirectory();
  if (!base) return std::nullopt;
  const std::string dir = *base + "/dde";
  if (!ensurePrivateDirectory(dir)) return std::nullopt;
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

std::string ddeAckPacket(bool positive, std::uint32_t serial) {
  std::string packet(1, positive ? 'A' : 'N');
  for (int shift = 0; shift < 32; shift += 8) packet += static_cast<char>(serial >> shift & 0xFF);
  return packet;
}

std::string ddeExecutePacket(std::uint32_t serial, std::string_view data) {
  std::string packet = ddeAckPacket(true, serial);
  packet[0] = 'X';
  packet.append(data);
  return packet;
}

std::uint32_t ddeSerialOf(std::string_view packet) {
  std::uint32_t serial = 0;
  for (std::size_t i = 0; i < 4 && i + 1 < packet.size(); ++i) {
    serial |= static_cast<std::uint32_t>(static_cast<unsigned char>(packet[i + 1])) << (8 * i);
  }
  return serial;
}
