// Serials that name queued rows while the program runs: forwards to the queue.
#include "backend/backend.h"
#include "queue/session_queue.h"

int Backend::rowSerial(int row) { return queue_->rowSerial(row); }
int Backend::rowOfSerial(int serial) const { return queue_->rowOfSerial(serial); }
