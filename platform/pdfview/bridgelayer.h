// What the PDF viewer bridge takes from the platform layer. The bridge is no Win32-shaped
// program: it stands in for the DDE server of a Windows PDF viewer, so it uses the layer's
// own services below the Win32 surface. It reaches them through this header alone, and uses
// from it only:
//   utf8FromCp1252, cp1252FromUtf8     texts between DDE clients (code page 1252) and Linux
//   hostPath                           a client's Windows-style path as a Linux path
//   desktopPdfViewer, startDetached    the desktop's PDF application, started on its own
//   DdeServer, DdeServerHandler        the service "acroview" on the user's DDE socket
#pragma once

#include "layer/codepage.h"
#include "layer/cp1252.h"
#include "layer/ddedesktop.h"
#include "layer/ddeserver.h"
#include "layer/hostpath.h"
