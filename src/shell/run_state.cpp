#include "shell/run_state.h"

RunState run;
