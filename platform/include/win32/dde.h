// Dynamic Data Exchange, client side: conversations with other programs of the same user
// on this machine, and execute transactions over them.
//
// A server is a program of the same user that serves a service and a topic name; names are
// matched without regard to case. Nothing of this leaves the machine, and servers of other
// users are out of reach: a conversation is opened only with a server whose owner is the
// calling user, and a server accepts only clients of its own user.
//
// Everything runs on the calling thread; the callback of an instance is called only from
// within the Dde* calls of that thread.
#pragma once

#include "win32/clipboard.h"
#include "win32/types.h"

struct HconvTag;
using HCONV = HconvTag*;
struct HszTag;
using HSZ = HszTag*;
struct HddedataTag;
using HDDEDATA = HddedataTag*;

// Conversation options; only null is accepted (the defaults).
struct CONVCONTEXT;
using PCONVCONTEXT = CONVCONTEXT*;

using PFNCALLBACK = HDDEDATA (*)(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                                 HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);

constexpr DWORD APPCMD_CLIENTONLY = 0x00000010;
constexpr int CP_WINANSI = 1004;

constexpr UINT XTYP_EXECUTE = 0x4050;
// Sent to the callback when the server has ended a conversation; the callback's answer is
// not used.
constexpr UINT XTYP_DISCONNECT = 0x00C2;

constexpr UINT DMLERR_NO_ERROR = 0;
constexpr UINT DMLERR_DLL_NOT_INITIALIZED = 0x4003;
constexpr UINT DMLERR_EXECACKTIMEOUT = 0x4005;
constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;
constexpr UINT DMLERR_NOTPROCESSED = 0x4009;
constexpr UINT DMLERR_NO_CONV_ESTABLISHED = 0x400A;
constexpr UINT DMLERR_SYS_ERROR = 0x400F;

// Makes a new instance when *instance is 0 and stores its identifier there (never 0, never
// reused). DMLERR_NO_ERROR, or DMLERR_INVALIDPARAMETER for a null argument or a non-zero
// *instance. Every flag is accepted; the instance can only be a client.
UINT DdeInitializeA(LPDWORD instance, PFNCALLBACK callback, DWORD commands, DWORD reserved);

// Ends the instance's conversations and frees its string handles. FALSE for an unknown
// instance.
BOOL DdeUninitialize(DWORD instance);

// A handle for the text (code page 1252, at most 255 bytes); null for an unknown instance,
// a null or too long text, or a code page other than CP_WINANSI.
HSZ DdeCreateStringHandleA(DWORD instance, LPCSTR text, int codePage);
BOOL DdeFreeStringHandle(DWORD instance, HSZ handle);

// Opens a conversation with the server of service and topic. Null promptly when no such
// server runs (DMLERR_NO_CONV_ESTABLISHED), also when the server refuses, or does not
// answer within two seconds, or belongs to another user.
HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, PCONVCONTEXT context);

// Ends the conversation; FALSE for a handle that is no open conversation.
BOOL DdeDisconnect(HCONV conversation);

// Only XTYP_EXECUTE without an item: sends the cbData bytes of data (at most 64 KiB) as the
// command and waits up to timeout milliseconds for the server's acknowledgement. Non-zero
// for a positive one; null for a negative one (DMLERR_NOTPROCESSED), no answer in time
// (DMLERR_EXECACKTIMEOUT), a conversation the server has ended (DMLERR_NO_CONV_ESTABLISHED)
// and anything else asked for (DMLERR_INVALIDPARAMETER). result, when given, receives 0.
HDDEDATA DdeClientTransaction(LPBYTE data, DWORD cbData, HCONV conversation, HSZ item, UINT format,
                              UINT type, DWORD timeout, LPDWORD result);

// The instance's last error, which is then reset to DMLERR_NO_ERROR;
// DMLERR_DLL_NOT_INITIALIZED for an unknown instance.
UINT DdeGetLastError(DWORD instance);
