#include "app/report_stream_error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/desk_app.h"
#include "platform/app/program.h"
#include "platform/streams/stream.h"
#include "platform/system/services.h"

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

std::string StreamErrorEnding(int status) {
  if (status != stInitError || FileSystem().Exists(kDesktopFileName)) return "\n";
  const std::string name = kDesktopFileName;
  return "\nquillmar: there is no " + name + " in " + FileSystem().CurrentDirectory() +
         "; make the smallest one with  printf '\\0\\0' > " + name +
         "  or start with  make run  from the Quillmar repository\n";
}

void ReportStreamError(TStream& stream) {
  TProgram::Suspend();
  std::fputs("Error: ", stdout);
  std::fputs(StreamErrorMessage(stream.status), stdout);
  std::fflush(stdout);
  // Standard output keeps the message as it is; the line it leaves open is
  // ended on standard error, so that the shell's prompt starts on its own.
  std::fputs(StreamErrorEnding(stream.status).c_str(), stderr);
  std::exit(1);
}
