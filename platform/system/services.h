#pragma once
#include "platform/system/buffer_memory.h"
#include "platform/system/file_service.h"
#include "platform/system/time_service.h"

// The platform's services that touch the outside world. Each starts as the
// machine's own; tests install a replacement (and nullptr puts the machine's
// back). The services are not owned by these accessors.
TTimeService& SystemClock();
void SetSystemClock(TTimeService* clock);

TFileService& FileSystem();
void SetFileSystem(TFileService* files);

TBufferMemory& BufferMemory();
void SetBufferMemory(TBufferMemory* memory);
