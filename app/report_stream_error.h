#pragma once

class TStream;

// The stream-error hook of the application: gives the terminal back, writes
// "Error: " and the stream's message to standard output without a line break,
// and ends the program with exit code 1. Never returns.
[[noreturn]] void ReportStreamError(TStream& stream);

// The message for a stream status.
const char* StreamErrorMessage(int status);
