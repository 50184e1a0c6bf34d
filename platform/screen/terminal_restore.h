#pragma once
#include <termios.h>

#include <string_view>

// Gives the terminal back on every way out of the program, signals included.
// While armed, handlers for every signal whose default action ends the
// program (SIGTERM, SIGHUP, SIGINT, the crash signals SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGQUIT, and SIGALRM, SIGUSR1 and the rest) write the
// restore bytes, put back the saved terminal modes and then re-raise the
// signal with its default action, so the exit status still tells what
// happened. SIGPIPE and SIGXFSZ are dropped, so that the write they stand for
// fails with its error instead. A stop from outside (SIGTSTP) gives the
// terminal back, stops, and takes it again on continue. Everything the
// handlers use is prepared here beforehand: they call write(), tcsetattr(),
// alarm(), unlink() (the temporary files of saves cut short) and _exit()
// only.

// Installs the handlers. The restore bytes go to `outFd`; `ttyFd` is the
// terminal whose modes `saved` holds as found (-1 or null to leave the
// modes alone).
void ArmTerminalRestore(int outFd, int ttyFd, const termios* saved);

// The display's own restore bytes (normal attributes, cursor shown, leaving
// the alternate screen) and the bytes that take the screen again after a
// stop. False when they do not fit.
bool SetTerminalRestoreBytes(std::string_view restore, std::string_view retake);

// The modes the program runs in, put back after a stop.
void SetTerminalProgramModes(const termios* modes);

// Adds bytes that other layers need sent on the way out (the input layer's
// mouse-reporting off). Bytes already present are not added twice. Kept
// across Disarm and the next Arm. False when they do not fit.
bool AddTerminalRestoreBytes(std::string_view bytes);

// Adds bytes that other layers need sent when the screen is taken again after
// a stop (the input layer's mouse reporting on), kept like the bytes above.
bool AddTerminalRetakeBytes(std::string_view bytes);

// The bytes other layers added, for a normal Stop to send as well.
std::string_view AddedTerminalRestoreBytes();

// Takes the handlers away again (where no one has replaced them since),
// except those of deferred stop signals and their time limit.
void DisarmTerminalRestore();

// True when a stop and continue happened since the last call: the screen
// must then be sent again in full.
bool TakeTerminalRetakenFlag();

// Restores the terminal now. Safe to call from a signal handler.
void RestoreTerminalNow();

// Leaves SIGHUP and SIGTERM to the program's own loop, now and at every later
// arming: the first of them is recorded and StopRequestFd becomes readable,
// so that a loop waiting for input wakes. The loop then has `limitSeconds`
// to finish what it does for it; after that the terminal is given back and
// the program ends with 128 plus the signal's number. False when the pipe
// cannot be made (the signals then end the program as before).
bool DeferStopSignals(unsigned limitSeconds);

// The stop signal received since DeferStopSignals, or 0.
int PendingStopSignal();

// Readable once a stop signal has been received; -1 before DeferStopSignals.
int StopRequestFd();
