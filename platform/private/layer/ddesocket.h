// Where DDE servers listen and how client and server talk. Not for lib/ or app/.
//
// Every server is a listening Unix socket of type SOCK_SEQPACKET in the user's DDE
// directory: dde in the user's private runtime directory (layer/userdirs.h). The directory
// is made with mode 0700 and used only when it is a real directory owned by the user that
// nobody else may enter. The socket's name comes from the service and topic names folded
// to lower case, so that both are matched without regard to case.
//
// Packets, each one message of at most DdeMaxPacket bytes (a longer one is refused whole,
// never cut):
//   client: 'C' service NUL topic         open the conversation
//   server: 'A' or 'N'                    accepted or refused
//   client: 'X' serial(4 bytes, LE) data  execute the command data
//   server: 'A' or 'N' serial             positive or negative acknowledgement
// A conversation ends when either side closes its socket.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr std::size_t DdeMaxPacket = 65536 + 5;

// The directory, made when missing; empty with the last error set (ERROR_ACCESS_DENIED for
// one that is not private to the user) and *problem (when not null) saying why in German,
// code page 1252.
std::optional<std::string> ddeDirectory(std::string* problem = nullptr);

// The socket's file name (without directory) for service and topic.
std::string ddeSocketName(std::string_view service, std::string_view topic);

// The names folded for comparing, as DDE compares them (code page 1252 letters).
std::string ddeFoldedName(std::string_view name);

// Whether the peer of a connected socket runs as the calling user.
bool ddePeerIsSameUser(int socket);

// Waits until fd can be read or the time is up; false on a timeout or an error.
bool ddeWaitReadable(int fd, int milliseconds);

// The next packet of a connected socket, whole. Nothing when none is waiting (wouldBlock
// set), or the peer has gone, or the packet was longer than DdeMaxPacket (the socket is
// then of no further use).
std::optional<std::string> ddeReceivePacket(int fd, bool& wouldBlock);

// What the packets hold. The views point into the packet read.
struct DdeHello {
  std::string_view service;
  std::string_view topic;
};
struct DdeExecute {
  std::uint32_t serial;
  std::string_view data;
};
struct DdeAck {
  bool positive;
  std::uint32_t serial;
};

std::string ddeHelloPacket(std::string_view service, std::string_view topic);
std::string ddeAnswerPacket(bool accepted);
std::string ddeAckPacket(bool positive, std::uint32_t serial);
std::string ddeExecutePacket(std::uint32_t serial, std::string_view data);

// Each reads one kind of packet; nothing for a packet of another kind or form. A hello's
// topic runs to the end of the packet and holds no NUL.
std::optional<DdeHello> ddeReadHello(std::string_view packet);
std::optional<DdeExecute> ddeReadExecute(std::string_view packet);
std::optional<bool> ddeReadAnswer(std::string_view packet);
std::optional<DdeAck> ddeReadAck(std::string_view packet);
