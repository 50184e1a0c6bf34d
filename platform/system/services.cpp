/*
 * Hands out the clock, file and memory services through one pointer each, so a caller gets
 * whichever service was set last.
 */
#include "platform/system/services.h"

namespace {

// The machine's own services, used while no replacement is installed.
TSystemTimeService machineClock;
TPosixFileService machineFiles;
THeapBufferMemory machineMemory;

// Never null, since the setters store the machine's object for nullptr; the accessors can
// dereference without a test.
TTimeService* clockInUse = &machineClock;
TFileService* filesInUse = &machineFiles;
TBufferMemory* memoryInUse = &machineMemory;

}  // namespace

TTimeService& SystemClock() { return *clockInUse; }
void SetSystemClock(TTimeService* clock) { clockInUse = clock ? clock : &machineClock; }

TFileService& FileSystem() { return *filesInUse; }
void SetFileSystem(TFileService* files) { filesInUse = files ? files : &machineFiles; }

TBufferMemory& BufferMemory() { return *memoryInUse; }
void SetBufferMemory(TBufferMemory* memory) { memoryInUse = memory ? memory : &machineMemory; }
