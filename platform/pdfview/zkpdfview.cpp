// zkpdfview: makes the desktop's PDF viewer answer the DDE commands of a PDF viewer.
//
// Registered as the program for PDF files, it is what the help chain starts when no viewer
// answers: without arguments it serves the service "acroview" with the topic "control"
// until it has been idle for ZKPDFVIEW_IDLE_SECONDS (default 60) seconds, and shows every
// document it is asked to open in the desktop's default PDF application at the named
// destination asked for. With a document as its argument it shows that document at once.
// Exit status 0, or 1 when the document or the service could not be served; a German
// message on standard error then says why.
#include "platform/pdfview/bridgelayer.h"
#include "platform/pdfview/pdfviewdesktop.h"
#include "platform/pdfview/pdfviewsession.h"
#include "zkversion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr long DefaultIdleSeconds = 60;
constexpr long LongestIdleSeconds = 24 * 3600;

int idleMilliseconds() {
  const char* text = std::getenv("ZKPDFVIEW_IDLE_SECONDS");
  const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return static_cast<int>(
      (seconds > 0 ? std::min(seconds, LongestIdleSeconds) : DefaultIdleSeconds) * 1000);
}

// Writes "zkpdfview: " and a German message (code page 1252) as a line on standard error.
void complain(const std::string& message) {
  std::fputs(utf8FromCp1252("zkpdfview: " + message + "\n").c_str(), stderr);
}

bool showDocument(const std::string& document, const std::string& destination) {
  return showOnDesktop(document, destination);
}

class BridgeHandler : public DdeServerHandler {
 public:
  Answer execute(std::string_view command) override {
    return session.execute(command) ? Answer::Accept : Answer::Refuse;
  }
  void conversationEnded() override { session.flush(); }

  PdfViewSession session{showDocument};
};

int serve() {
  BridgeHandler handler;
  std::string why;
  const auto server = DdeServer::listen("acroview", "control", handler, &why);
  if (server == nullptr) {
    // Another bridge of this user serves already: the help request is in its hands.
    if (why == "busy") return 0;
    complain("DDE-Dienst nicht verf\xFCgbar: " + why);
    return 1;
  }
  server->serve(idleMilliseconds());
  handler.session.flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("Aufruf: zkpdfview [PDF-Datei]\n", stderr);
    return 1;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("zkpdfview %s\n", ZkVersion);
    return 0;
  }
  if (argc == 2) {
    std::string why;
    if (showArgumentOnDesktop(argv[1], &why)) return 0;
    complain(why);
    return 1;
  }
  return serve();
}
