#include "startup/startup.h"

void ShowSplash(Program&) {}
