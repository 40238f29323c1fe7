// Whether the layer's file calls put what they wrote on the disk where they promise to
// (FlushFileBuffers, CopyFileA, the write-through flags). Always on, except where a test
// trades durability for speed: a fuzz target writes thousands of files a second and needs
// no crash safety. Not for lib/ or app/.
#pragma once

void setFileSyncForTest(bool on);
