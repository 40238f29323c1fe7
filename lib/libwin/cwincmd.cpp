#include "libwin/cwincmd.h"

#include <cstring>
#include <new>

#include "libsys/csysnew.h"

namespace {

CWinCmd* application = nullptr;

// The block comes zero-filled, so members that do not set every byte still start from 0.
CWinCmd::OutputBlock* makeOutputBlock() {
  void* memory = ::operator new(sizeof(CWinCmd::OutputBlock));
  std::memset(memory, 0, sizeof(CWinCmd::OutputBlock));
  return new (memory) CWinCmd::OutputBlock;
}

void releaseStream(CSysOStreamRedirect& stream, const CSysOStream* sink) {
  if (stream.target() == sink) stream.setTarget(nullptr);
}

}  // namespace

CWinCmd::CWinCmd() : block(makeOutputBlock()) {
  errStream.setTarget(&block->errorSink);
  hintStream.setTarget(&block->errorSink);
  msgStream.setTarget(&block->messageSink);
  std::set_new_handler(allocationFailureHandler);
  application = this;
}

CWinCmd::~CWinCmd() {
  if (application == this) application = nullptr;
  releaseStream(errStream, &block->errorSink);
  releaseStream(hintStream, &block->errorSink);
  releaseStream(msgStream, &block->messageSink);
  block->~OutputBlock();
  ::operator delete(block);
}

void CWinCmd::EmergencyExit() {}

bool CWinCmd::ParseCommandLine(String /*commandLine*/) { return true; }

CWinCmd* getApplication() { return application; }
