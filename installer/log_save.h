// The save call through which the system layer's services checkpoint the open uninstall log in
// the middle of a change (see system/log_save_call.h).
#pragma once

#include "installer/execution_context.h"
#include "system/log_save_call.h"

// Checkpoints context.log; an empty call when the context has no log or no package record.
LogSaveCall LogSaveCallFor(const ExecutionContext& context);
