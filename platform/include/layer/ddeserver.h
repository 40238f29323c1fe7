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
  // Whether a client may open a conversation (Silent: leave it waiting).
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
  // the reason).
  static std::unique_ptr<DdeServer> listen(std::string_view service, std::string_view topic,
                                           DdeServerHandler& handler, std::string* why = nullptr);
  ~DdeServer();
  DdeServer(const DdeServer&) = delete;
  DdeServer& operator=(const DdeServer&) = delete;

  // Serves clients until stop() is called or idleMilliseconds (negative: never) pass
  // without any packet or connection. Clients of another user are dropped unanswered.
  void serve(int idleMilliseconds);
  // Ends serve(); may be called from any thread.
  void stop();

  // What the server keeps; opaque.
  struct State;

 private:
  explicit DdeServer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};
