/*
 * Ends the program on a stream error, after printing the fixed message chosen by the stream's
 * status.
 */
#include "app/report_stream_error.h"

#include <cstdio>
#include <cstdlib>

#include "platform/app/program.h"
#include "platform/streams/stream.h"

// clang-format off
const char* StreamErrorMessage(int status) {
  switch (status) {
    case stError: return "Stream access error";
    case stInitError: return "Cannot initialize stream";
    case stReadError: return "Read beyond end of stream";
    case stWriteError: return "Cannot expand stream";
    case stGetError: return "Unregistered type read from stream";
    case stPutError: return "Unregistered type written to stream";
    default: return "Stream access error";
  }
}
// clang-format on

void ReportStreamError(TStream& stream) {
  TProgram::Suspend();
  std::fputs("Error: ", stdout);
  std::fputs(StreamErrorMessage(stream.status), stdout);
  std::fflush(stdout);
  // exit unwinds no stack and does not destroy the application that main placed in static storage,
  // so this path starts no desktop save.
  std::exit(1);
}
