// DDE packets come from any program of the user, and a server's answers come back to the
// client the same way: whatever the bytes, reading a packet must not crash, each packet
// reads as at most one kind, what was read builds the very same packet again, and a packet
// passes through a socket whole.
#include "layer/ddesocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

// Server side: what clients send.
int readAsServer(std::string_view packet) {
  int kinds = 0;
  if (const auto hello = ddeReadHello(packet)) {
    ++kinds;
    check(hello->topic.find('\0') == std::string_view::npos);
    check(ddeHelloPacket(hello->service, hello->topic) == packet);
  }
  if (const auto execute = ddeReadExecute(packet)) {
    ++kinds;
    check(ddeExecutePacket(execute->serial, execute->data) == packet);
  }
  return kinds;
}

// Client side: what servers answer.
int readAsClient(std::string_view packet) {
  int kinds = 0;
  if (const auto answer = ddeReadAnswer(packet)) {
    ++kinds;
    check(ddeAnswerPacket(*answer) == packet);
  }
  if (const auto ack = ddeReadAck(packet)) {
    ++kinds;
    check(ddeAckPacket(ack->positive, ack->serial) == packet);
  }
  return kinds;
}

// The packet as the other end of a socket receives it.
void passThroughSocket(std::string_view packet) {
  static int ends[2] = {-1, -1};
  if (ends[0] < 0) check(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0);
  if (packet.empty() || packet.size() > DdeMaxPacket) return;
  check(send(ends[0], packet.data(), packet.size(), MSG_DONTWAIT) ==
        static_cast<ssize_t>(packet.size()));
  bool wouldBlock = true;
  const std::optional<std::string> received = ddeReceivePacket(ends[1], wouldBlock);
  check(!wouldBlock && received && *received == packet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view packet(reinterpret_cast<const char*>(data), size);
  check(readAsServer(packet) + readAsClient(packet) <= 1);
  passThroughSocket(packet);
  return 0;
}
