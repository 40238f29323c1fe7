// The server side of DDE, for the program that makes the desktop's PDF viewers answer DDE
// and for tests. Not for lib/ or app/ code that is meant to run on Windows too.
#pragma once

#include <memory>
#include <string>
#include <string_view>

// What a server does with what its clients send; called on the thread that runs serve().
class DdeServerHandler {
 public:
  enum class Answer { Accept, Refuse, Silent };

  virtual ~DdeServerHandler() = default;
  // Whether a client may open a conversation (Silent: leave it waiting; it is dropped when
  // it says nothing more within a few seconds).
  virtual Answer openConversation() { return Answer::Accept; }
  // A command as it was sent, its terminating zero included when the client sent one.
  virtual Answer execute(std::string_view command) = 0;
  // A conversation has ended (the client disconnected).
  virtual void conversationEnded() {}
};

class DdeServer {
 public:
  // Serves service and topic until destroyed. Null when another server of the user serves
  // them already (why: "busy"), or the directory cannot be used or the socket made (why:
  // the reason in German, code page 1252, naming the directory or file).
  static std::unique_ptr<DdeServer> listen(std::string_view service, std::string_view topic,
                                           DdeServerHandler& handler, std::string* why = nullptr);
  ~DdeServer();
  DdeServer(const DdeServer&) = delete;
  DdeServer& operator=(const DdeServer&) = delete;

  // Serves clients until stop() is called or idleMilliseconds (negative: never) pass
  // without a client of these names opening a conversation or sending a command; silent
  // or stray connections do not keep it alive. Clients of another user are dropped
  // unanswered. It stays within its means whatever clients do:
  // - at most 32 clients at once, fewer where the descriptor limit (RLIMIT_NOFILE) leaves
  //   less room beside the server's own descriptors and a reserve for the handler; a new
  //   connection to a full table takes the place of the client that has waited longest
  //   without opening a conversation;
  // - a client that says nothing for 5 seconds before its hello, or for 30 seconds in an
  //   open conversation, is dropped (its conversation ends as if it had hung up);
  // - when the process runs out of descriptors all the same, the table shrinks to leave
  //   the reserve free, giving up the clients that have waited longest; with nothing to
  //   give up, accepting pauses (50 ms, doubling up to 2 s) instead of spinning, while
  //   the clients it has are still served;
  // - a packet longer than DdeMaxPacket drops its client; it is never cut and carried out.
  void serve(int idleMilliseconds);
  // Ends serve(); may be called from any thread.
  void stop();

  // What the server keeps; opaque.
  struct State;

 private:
  explicit DdeServer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};
