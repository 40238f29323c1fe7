// CWinDde: an object that takes part in the process's DDE conversations.
//
// The process has one DDE instance, made by the first conversation and released when the
// last CWinDde object goes, so each help request sets DDE up and takes it down again. Up
// to 10 objects are registered in slots; the instance's callback hands each callback to
// the first registered object that owns its conversation. An object made while all slots
// are taken lives on without callbacks.
#pragma once

#include "win32/dde.h"

class CWinDde {
 public:
  static constexpr int SlotCount = 10;

  CWinDde();
  virtual ~CWinDde();
  CWinDde(const CWinDde&) = delete;
  CWinDde& operator=(const CWinDde&) = delete;

  // Whether conversation is one of this object's; the base owns every conversation.
  virtual bool ownsConversation(HCONV conversation) const;
  // A callback of a conversation this object owns; the answer goes back to DDE.
  virtual HDDEDATA handleCallback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                                  HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);

  // The process's DDE instance; 0 while there is none.
  static DWORD instance();
  // How many CWinDde objects live, registered or not.
  static int livingObjects();
  bool isRegistered() const { return slot >= 0; }
  bool isConnected() const { return connected; }

 protected:
  // Makes the process's DDE instance, client only, when there is none; false when that fails.
  static bool ensureInstance();

  // Set while a conversation is being or has been set up; cleared when setting it up fails.
  bool connected = false;

 private:
  static HDDEDATA callback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                           HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);

  int slot = -1;
};
