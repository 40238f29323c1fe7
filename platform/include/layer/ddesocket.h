// Where DDE servers listen and how client and server talk. Not for lib/ or app/.
//
// Every server is a listening Unix socket of type SOCK_SEQPACKET in the user's DDE
// directory: $XDG_RUNTIME_DIR/zentik/dde, else $TMPDIR/zentik-<uid>/dde (TMPDIR: /tmp).
// The directory and its parent are made with mode 0700 and used only when they are real
// directories owned by the user that nobody else may enter. The socket's name comes from
// the service and topic names folded to lower case, so that both are matched without
// regard to case.
//
// Packets, each one message:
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
// one that is not private to the user).
std::optional<std::string> ddeDirectory();

// The socket's file name (without directory) for service and topic.
std::string ddeSocketName(std::string_view service, std::string_view topic);

// The names folded for comparing, as DDE compares them (code page 1252 letters).
std::string ddeFoldedName(std::string_view name);

// Whether the peer of a connected socket runs as the calling user.
bool ddePeerIsSameUser(int socket);

// Waits until fd can be read or the time is up; false on a timeout or an error.
bool ddeWaitReadable(int fd, int milliseconds);

// The acknowledgement packet for serial.
std::string ddeAckPacket(bool positive, std::uint32_t serial);
std::string ddeExecutePacket(std::uint32_t serial, std::string_view data);
std::uint32_t ddeSerialOf(std::string_view packet);
