#include "startup/configuration.h"

#include "terminal/output.h"

int ReadConfiguration(Program& p) {
  // Until the configuration table is read, every run is a local one.
  p.caller.firstName.clear();
  p.caller.lastName = "Local";
  p.caller.accessLevel = 1;
  p.config.serialSettings = "COM0:000000,N,8,1,RB1024,XON";
  p.caller.localMode = true;
  p.out.localDisplay = true;
  return 0;
}
