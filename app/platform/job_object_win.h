// Jobs that end every process they hold when this program ends (Windows only): the helpers'
// and the converters' processes are each put in one.
#pragma once

#include <windows.h>

class QProcess;

namespace job_object {

// A new job whose processes end when its last handle closes, at the latest when this program
// ends, however it ends. Null when the system refuses one.
HANDLE make_kill_on_close();

// Starts the process suspended, puts it into the job and only then lets it run (a modifier the
// process already has is kept). Does nothing when job is null.
void join_when_started(QProcess& process, HANDLE job);

}  // namespace job_object
