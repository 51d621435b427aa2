#include "startup/startup.h"

void RunStartupScript(Program&) {}
