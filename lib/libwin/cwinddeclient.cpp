#include "libwin/cwinddeclient.h"

#include <vector>

namespace {

constexpr DWORD ExecuteTimeout = 3000;  // milliseconds

// A string handle of the process's instance for one call.
class StringHandle {
 public:
  explicit StringHandle(const String& text)
      : handle(DdeCreateStringHandleA(CWinDde::instance(), text.c_str(), CP_WINANSI)) {}
  ~StringHandle() {
    if (handle != nullptr) DdeFreeStringHandle(CWinDde::instance(), handle);
  }
  StringHandle(const StringHandle&) = delete;
  StringHandle& operator=(const StringHandle&) = delete;

  HSZ get() const { return handle; }

 private:
  HSZ handle;
};

}  // namespace

CWinDdeClient::~CWinDdeClient() { disconnect(); }

bool CWinDdeClient::ownsConversation(HCONV handle) const {
  return handle != nullptr && handle == conversation;
}

HDDEDATA CWinDdeClient::handleCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                                       ULONG_PTR) {
  return nullptr;
}

void CWinDdeClient::disconnect() {
  if (conversation == nullptr) return;
  DdeDisconnect(conversation);
  conversation = nullptr;
}

bool CWinDdeClient::connect(const String& serviceText, const String& topicText) {
  disconnect();
  if (!ensureInstance()) return false;
  connected = true;
  service = serviceText;
  topic = topicText;
  {
    const StringHandle serviceHandle(service);
    const StringHandle topicHandle(topic);
    conversation = DdeConnect(instance(), serviceHandle.get(), topicHandle.get(), nullptr);
  }
  if (conversation == nullptr) connected = false;
  return conversation != nullptr;
}

bool CWinDdeClient::execute(const String& command) {
  // The transaction takes a writable buffer.
  std::vector<BYTE> data(command.c_str(), command.c_str() + command.length() + 1);
  const HDDEDATA answer =
      DdeClientTransaction(data.data(), static_cast<DWORD>(data.size()), conversation, nullptr,
                           CF_TEXT, XTYP_EXECUTE, ExecuteTimeout, nullptr);
  if (answer == nullptr) DdeGetLastError(instance());
  return answer != nullptr;
}
