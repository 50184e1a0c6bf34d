#pragma once
#include <string>

class TStream;

// The stream-error hook of the application: gives the terminal back, writes
// "Error: " and the stream's message to standard output without a line break,
// then StreamErrorEnding to standard error, and ends the program with exit
// code 1. Never returns.
[[noreturn]] void ReportStreamError(TStream& stream);

// What ends the message's line on standard error: a line break, and where the
// error is a desktop file missing from the current directory, a line naming
// the file there and how to make the smallest one.
std::string StreamErrorEnding(int status);

// The message for a stream status.
const char* StreamErrorMessage(int status);
