// CWinDdeClient: one client conversation with a DDE server.
#pragma once

#include "libsys/csysstr.h"
#include "libwin/cwindde.h"

class CWinDdeClient : public CWinDde {
 public:
  CWinDdeClient() = default;
  // Ends the conversation.
  ~CWinDdeClient() override;

  bool ownsConversation(HCONV conversation) const override;
  HDDEDATA handleCallback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                          HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2) override;

  // Ends a running conversation and opens one with service and topic, making the process's
  // DDE instance first when there is none. False when either fails.
  bool connect(const String& service, const String& topic);
  // One execute transaction with command (its terminating zero included) on the
  // conversation, waiting up to 3 seconds; whether the server acknowledged it.
  bool execute(const String& command);

  HCONV conversationHandle() const { return conversation; }
  const String& serviceName() const { return service; }
  const String& topicName() const { return topic; }

 private:
  void disconnect();

  HCONV conversation = nullptr;
  String service;
  String topic;
};
