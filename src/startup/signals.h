// Hang-up and termination requests end the call through the orderly
// shutdown at the next wait, never halfway through a write.
#pragma once

void InstallSignalHandlers();
bool TerminationRequested();
