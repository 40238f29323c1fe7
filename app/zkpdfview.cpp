// zkpdfview: makes the desktop's PDF viewer answer the DDE commands of a PDF viewer.
//
// Registered as the program for PDF files, it is what the help chain starts when no viewer
// answers: without arguments it serves the service "acroview" with the topic "control"
// until it has been idle for ZKPDFVIEW_IDLE_SECONDS (default 60) seconds, and shows every
// document it is asked to open in the desktop's default PDF application at the named
// destination asked for. With a document as its argument it shows that document at once.
// Exit status 0, or 1 when the document or the service could not be served.
#include "app/pdfviewdesktop.h"
#include "app/pdfviewsession.h"
#include "layer/codepage.h"
#include "layer/ddeserver.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int DefaultIdleSeconds = 60;

int idleMilliseconds() {
  const char* text = std::getenv("ZKPDFVIEW_IDLE_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  return (seconds > 0 ? seconds : DefaultIdleSeconds) * 1000;
}

class BridgeHandler : public DdeServerHandler {
 public:
  Answer execute(std::string_view command) override {
    return session.execute(command) ? Answer::Accept : Answer::Refuse;
  }
  void conversationEnded() override { session.flush(); }

  PdfViewSession session{showOnDesktop};
};

int serve() {
  BridgeHandler handler;
  std::string why;
  const auto server = DdeServer::listen("acroview", "control", handler, &why);
  if (server == nullptr) {
    // Another bridge of this user serves already: the help request is in its hands.
    if (why == "busy") return 0;
    const std::string message = "zkpdfview: DDE-Dienst nicht verf\xFCgbar: " + why + "\n";
    std::fputs(utf8FromCp1252(message).c_str(), stderr);
    return 1;
  }
  server->serve(idleMilliseconds());
  handler.session.flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "Aufruf: zkpdfview [PDF-Datei]\n");
    return 1;
  }
  if (argc == 2) {
    return showArgumentOnDesktop(argv[1]) ? 0 : 1;
  }
  return serve();
}
